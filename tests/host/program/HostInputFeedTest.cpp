/*
 * Plays scripted touches, keys and text through HostInputFeed and checks what reaches a layer or
 * an input method delegate, and in what order. Each test parses its script from command-line
 * arguments, sets up a view on the Director and calls afterFrame with rising frame numbers while a
 * probe records what arrives. The Director is a process-wide singleton, so each test destroys it
 * and then empties the autorelease pool.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "host/program/HostInputFeed.h"

namespace {

using Journal = std::vector<std::string>;

// A layer on the scene that writes which frame each touch phase and key arrived after.
class FrameProbe : public engine::Layer {
public:
    // Both pointers are borrowed and must outlive the probe. The frame is read through its pointer
    // when an event arrives, so each entry carries the number current at that moment.
    FrameProbe(Journal* journal, const int* frame) : journal_(journal), frame_(frame) {
        init();
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    bool onTouchBegan(engine::Touch* t) override { return note("began", t); }
    void onTouchMoved(engine::Touch* t) override { note("moved", t); }
    void onTouchEnded(engine::Touch* t) override { note("ended", t); }
    void keyBackClicked() override { journal_->push_back(std::to_string(*frame_) + " back"); }
    void keyReleased(int code) override {
        journal_->push_back(std::to_string(*frame_) + " up " + std::to_string(code));
    }

private:
    // Adds an entry such as "2 began #0 (50,10)": frame, phase, touch id and location in design
    // units. The constant true is what onTouchBegan returns to claim the touch.
    bool note(const char* phase, engine::Touch* t) {
        char line[96];
        std::snprintf(line, sizeof line, "%d %s #%d (%g,%g)", *frame_, phase, t->getTouchId(), t->getLocation().x,
                      t->getLocation().y);
        journal_->push_back(line);
        return true;
    }
    Journal* journal_;
    const int* frame_;
};

TEST(HostInputFeedTest, PlaysTapsDragsAndKeysIntoTheViewAfterTheirFrames) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createWithFrameSize(1280, 720);
    // A 1280x720 frame over a 640x360 design gives a scale of 2, and drawing coordinates count y
    // from the bottom. View point (100,700) therefore becomes (100 / 2, (720 - 700) / 2) =
    // (50,10).
    view->setDesignResolutionSize(640, 360, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    Journal journal;
    int frame = 0;
    auto* probe = new FrameProbe(&journal, &frame);
    scene->addChild(probe);
    // The scene keeps its own reference after addChild, so the one from new is given up here.
    probe->release();
    director->runWithScene(scene);

    HostOptions options;
    std::string error;
    ASSERT_TRUE(options.parse({"--work", "w", "--assets", "a", "--touch-at", "2:100,700", "--touch-at", "3:0,0:640,360",
                               "--key-at", "4:back"},
                              error))
        << error;
    std::FILE* out = std::tmpfile();
    {
        HostLog log(out);
        HostInputFeed feed(options, log);
        // The probe reads this same counter. Six frames cover the longest action: the drag begins
        // after frame 3, moves after 4 and ends after 5.
        for (frame = 1; frame <= 6; ++frame) {
            director->mainLoop(1.0f / 30.0f);
            feed.afterFrame(frame, director->getOpenGLView());
        }
        // Without a view nothing is fed, and nothing breaks.
        feed.afterFrame(2, nullptr);
    }
    // After frame 3 the tap ends before the drag begins, and after frame 4 the move comes before
    // the key, so touches under way go ahead of new input. The drag gets id 1, not the finished
    // tap's 0.
    EXPECT_EQ(journal, (Journal{"2 began #0 (50,10)", "3 ended #0 (50,10)", "3 began #1 (0,360)",
                                "4 moved #1 (320,180)", "4 back", "4 up 1", "5 ended #1 (320,180)"}));
    EXPECT_EQ(view->getTouchCount(), 0u);
    std::rewind(out);
    char text[8192] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, out);
    std::fclose(out);
    const std::string logged(text, length);
    EXPECT_NE(logged.find("input: touch 1 moved at view (640, 360), drawing (320, 180)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("input: key 1 pressed and released"), std::string::npos) << logged;

    engine::Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
}

// Takes what the input method types.
class TextProbe : public engine::IMEDelegate {
public:
    void insertText(const std::string& text) override { typed += text; }
    void deleteBackward() override { typed += "<del>"; }
    std::string typed;
};

TEST(HostInputFeedTest, TypesTextAndDeletionsIntoTheAttachedDelegate) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createWithFrameSize(640, 360);
    director->setOpenGLView(view);
    TextProbe probe;
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    ime->addDelegate(&probe);
    ASSERT_TRUE(ime->attachDelegateWithIME(&probe));

    HostOptions options;
    std::string error;
    // Two entries share frame 3; the deletion must arrive before the three-byte UTF-8 character,
    // in the order given.
    ASSERT_TRUE(options.parse(
        {"--work", "w", "--assets", "a", "--text-at", "2:ab", "--text-at", "3:<back>", "--text-at", "3:\xE4\xB8\xAD"},
        error))
        << error;
    std::FILE* out = std::tmpfile();
    {
        HostLog log(out);
        HostInputFeed feed(options, log);
        for (int frame = 1; frame <= 4; ++frame) feed.afterFrame(frame, view);
    }
    std::fclose(out);
    EXPECT_EQ(probe.typed, "ab<del>\xE4\xB8\xAD");
    // The probe lives on the stack, so the dispatcher must let go of it before the test returns.
    ime->removeDelegate(&probe);
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
