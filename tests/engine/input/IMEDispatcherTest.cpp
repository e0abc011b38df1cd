/*
 * Tests the dispatcher that passes keyboard text to one attached delegate at a time. Probes write
 * each hook they receive into a journal, so one comparison checks both which hooks ran and in what
 * order. The tests cover the rules for attaching and detaching, the filtering of malformed UTF-8,
 * a delegate that leaves during its own callback, and the path from the view through the
 * director's dispatcher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/IMEDispatcher.h"

namespace {

using Journal = std::vector<std::string>;

// Writes every hook into a shared journal; its answers to the "can" questions are switches.
class Probe : public engine::IMEDelegate {
public:
    // The journal is borrowed and may be shared by several probes, so it must outlive them; the
    // tests declare it first.
    Probe(const char* name, Journal* journal) : name_(name), journal_(journal) {}
    bool canAttachWithIME() override { return attachable; }
    void didAttachWithIME() override { note("attached"); }
    bool canDetachWithIME() override { return detachable; }
    void didDetachWithIME() override { note("detached"); }
    void insertText(const std::string& text) override {
        content += text;
        note("insert " + text);
    }
    void deleteBackward() override { note("delete"); }
    std::string getContentText() override { return content; }

    bool attachable = true;
    bool detachable = true;
    std::string content;

private:
    // The name prefix tells which probe was called, as in "a insert ok". The \"can\" questions are
    // not noted, so a refused attach leaves no trace in the journal.
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }
    std::string name_;
    Journal* journal_;
};

TEST(IMEDispatcherTest, AttachesOneDelegateAtATimeAndAsksBothSides) {
    Journal journal;
    Probe a("a", &journal), b("b", &journal);
    auto* ime = new engine::IMEDispatcher();
    std::vector<bool> keyboard;
    // Called with true when the keyboard should appear and false when it should go; the list is
    // compared at the end of the test.
    ime->setKeyboardHandler([&keyboard](bool shown) { keyboard.push_back(shown); });

    EXPECT_FALSE(ime->attachDelegateWithIME(&a)) << "only registered delegates attach";
    ime->addDelegate(&a);
    ime->addDelegate(&b);
    ime->addDelegate(&a);  // once only
    EXPECT_TRUE(ime->attachDelegateWithIME(&a));
    EXPECT_TRUE(ime->attachDelegateWithIME(&a)) << "already attached";
    EXPECT_TRUE(ime->isKeyboardShown());

    // The attached delegate can refuse to let go, which blocks the newcomer and leaves everything
    // as it was.
    a.detachable = false;
    EXPECT_FALSE(ime->attachDelegateWithIME(&b));
    EXPECT_EQ(ime->getAttachedDelegate(), &a);
    a.detachable = true;
    b.attachable = false;
    EXPECT_FALSE(ime->attachDelegateWithIME(&b));
    b.attachable = true;
    // Switching detaches a before b is attached, as the order in the journal shows.
    EXPECT_TRUE(ime->attachDelegateWithIME(&b));
    EXPECT_FALSE(ime->detachDelegateWithIME(&a)) << "not attached";
    EXPECT_TRUE(ime->detachDelegateWithIME(&b));
    EXPECT_FALSE(ime->isKeyboardShown());

    ime->attachDelegateWithIME(&a);
    ime->removeDelegate(&a);  // removing the attached delegate detaches it
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    EXPECT_EQ(journal, (Journal{"a attached", "a detached", "b attached", "b detached", "a attached", "a detached"}));
    // Four entries for three attachments: moving from a to b does not reach the handler, so the
    // keyboard does not flicker, and attaching a twice reports only once.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
    // b is still registered at this point, so the dispatcher is released while both probes are
    // alive.
    ime->release();
}

TEST(IMEDispatcherTest, InsertsOnlyWholeUtf8TextIntoTheAttachedDelegate) {
    Journal journal;
    Probe a("a", &journal);
    auto* ime = new engine::IMEDispatcher();
    ime->addDelegate(&a);
    // Neither call may reach a, which is registered but not attached; the journal below starts
    // with the attachment.
    ime->dispatchInsertText("lost");  // nobody attached
    ime->dispatchDeleteBackward();
    ime->attachDelegateWithIME(&a);
    // Of the malformed texts, C0 AF would decode to a slash in two bytes, ED A0 80 to U+D800 and
    // F4 90 80 80 to U+110000. A bad byte rejects the whole text: the letter in the stray-byte
    // case is not inserted either.
    const char* texts[] = {
        "h\xC3\xA9",         // two-byte character: kept
        "\xE4\xB8\xAD",      // three bytes: kept
        "\xF0\x9F\x98\x80",  // four bytes: kept
        "",                  // empty: nothing
        "\xC3",              // cut short
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "a\x80",             // stray continuation byte
        "\xFF",
    };
    for (const char* text : texts) ime->dispatchInsertText(text);
    ime->dispatchDeleteBackward();
    EXPECT_EQ(journal, (Journal{"a attached", "a insert h\xC3\xA9", "a insert \xE4\xB8\xAD",
                                "a insert \xF0\x9F\x98\x80", "a delete"}));
    // The content still holds all three texts after the delete, because the probe only notes a
    // deletion and does not shorten its text.
    EXPECT_EQ(ime->getContentText(), "h\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    ime->removeDelegate(&a);
    ime->release();
}

// A delegate that removes itself when it hears text: the dispatcher must not touch it afterwards.
class Leaver : public engine::IMEDelegate {
public:
    explicit Leaver(engine::IMEDispatcher* ime) : ime_(ime) {}
    // Runs while the dispatcher is still inside dispatchInsertText, so the delegate list and the
    // attachment change in the middle of that call.
    void insertText(const std::string&) override { ime_->removeDelegate(this); }
    void didDetachWithIME() override { ++detached; }
    int detached = 0;

private:
    engine::IMEDispatcher* ime_;
};

TEST(IMEDispatcherTest, DelegatesMayLeaveFromTheirOwnHooks) {
    auto* ime = new engine::IMEDispatcher();
    Leaver leaver(ime);
    ime->addDelegate(&leaver);
    ime->attachDelegateWithIME(&leaver);
    ime->dispatchInsertText("x");
    // Leaving detaches the delegate once; neither the removal nor the rest of the interrupted
    // dispatch may repeat the hook.
    EXPECT_EQ(leaver.detached, 1);
    EXPECT_FALSE(ime->isDelegate(&leaver));
    // With nobody attached any more, this text must be dropped without reaching the old delegate.
    ime->dispatchInsertText("y");
    ime->release();
}

TEST(IMEDispatcherTest, TheViewFeedsTheDirectorsDispatcher) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createWithFrameSize(320, 240);
    // Connects the view to the director, whose dispatcher then receives what the view's handle
    // functions are given.
    director->setOpenGLView(view);
    Journal journal;
    Probe a("a", &journal);
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    ASSERT_NE(ime, nullptr);
    ime->addDelegate(&a);
    EXPECT_FALSE(view->isIMEAttached());
    ime->attachDelegateWithIME(&a);
    EXPECT_TRUE(view->isIMEAttached());
    view->handleInsertText("ok");
    view->handleDeleteBackward();
    EXPECT_EQ(journal, (Journal{"a attached", "a insert ok", "a delete"}));
    // The probe is taken out while the director, and the dispatcher obtained from it, still exist;
    // neither pointer is used after destroyInstance.
    ime->removeDelegate(&a);
    engine::Director::destroyInstance();
    // Emptying the pool releases what was autoreleased during the test, so nothing from it is left
    // for the next one.
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
