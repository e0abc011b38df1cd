/*
 * Runs the real application over a scripted host bridge, a temporary asset folder and a director
 * whose frames are stepped by hand with mainLoop. A test sets the heap figures and files it needs,
 * creates the application with its view, launches it, and then advances time frame by frame.
 * Results are read from global flags, the director's frame hook and scenes, the log, and a script
 * global that collects the names of the scripts that ran.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "src/app/GameApplication.h"
#include "src/common/GlobalFlags.h"
#include "src/common/ThreadPool.h"
#include "src/platform/GamePlatformMgr.h"
#include "src/platform/HostBridge.h"
#include "src/update/AutoUpdateMgr.h"
#include "tests/app/AppTestWorld.h"
#include "tests/support/RuntimeFixture.h"

namespace {

const char* kHelper = "org/platformInterface/PlatformHelper";

// Each script appends its own name to the global `ran`.
std::string scriptNamed(const std::string& name) {
    // The "or ''" covers the first script, which finds the global still nil.
    return "ran = (ran or '') .. '" + name + ";'\n";
}

class GameApplicationTest : public RuntimeFixture {
protected:
    void SetUp() override {
        engine::LuaEngine::getInstance()->getLuaStack()->executeString("ran = nil");
        // Both figures lie above the thresholds tested below, so the low-memory flags stay down
        // unless a test lowers them.
        setHeap(2097152, 1048576);
    }

    void TearDown() override {
        // The pointer is null when a test created no application or has already released it.
        if (app != nullptr) {
            app->release();
        }
    }

    static void setHeap(int64_t size, int64_t freeHeap) {
        HostBridge* bridge = HostBridge::getInstance();
        // "()J" is the JNI signature for no arguments and a long result, so the registered value
        // has to be a long as well.
        bridge->registerValue(kHelper, "getNativeHeapSize", "()J", HostValue::ofLong(size));
        bridge->registerValue(kHelper, "getNativeHeapFreeSize", "()J", HostValue::ofLong(freeHeap));
    }

    // Gives the director a view of the frame size and creates the application.
    void createApp(float width = 1280, float height = 720) {
        // The view has to be in place before launch, which sets its design resolution from this
        // frame size.
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(width, height);
        director()->setOpenGLView(view);
        app = new GameApplication();
    }

    // Launches and runs the frame in which the normal start fires (its step waits 0.1 s).
    void launchAndStart() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run.
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        director()->mainLoop(0.1f);
        ASSERT_EQ(director()->getFrameHookContext(), app);
    }

    // A script list of `count` scripts s01.. plus the two start-up scripts, all in the script pack.
    void writeScripts(int count, const std::string& failing = "") {
        // The list starts with a comment line, and every row has a second column. Neither may end
        // up in the queue.
        std::string list = "# start-up scripts\n";
        std::map<std::string, std::string> pack;
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "scripts/s%02d.lua", i);
            list += std::string(name) + ",unused column\n";
            pack[name] = name == failing ? "error('on purpose')" : scriptNamed(name);
        }
        // The start-up pair goes into the pack but not into the list, because LoadScripts adds it
        // by itself.
        pack["scripts/strict.lua"] = scriptNamed("strict");
        pack["scripts/main.lua"] = scriptNamed("main");
        world.writeFile("config/loadList2.csv", list);
        world.writeScriptPack(pack);
    }

    std::vector<int> barReadings() const {
        std::vector<int> readings;
        for (const std::string& line : world.logLinesStartingWith("LoadLuaTick: ")) {
            // Takes the number after the last "bar ", so a line ending in "bar 25" gives 25. The 4
            // is the length of that marker.
            readings.push_back(std::stoi(line.substr(line.rfind("bar ") + 4)));
        }
        return readings;
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    AppTestWorld world;
    GameApplication* app = nullptr;
};

TEST_F(GameApplicationTest, ConstructorSwitchesOnBinaryLayoutsTexturesAndTheScriptPack) {
    createApp();
    EXPECT_TRUE(g_bIsUseBFile);
    EXPECT_TRUE(g_bIsUseBTexture);
    EXPECT_TRUE(g_bIsUseLuaPack);
    EXPECT_EQ(app->GetScriptQueueSize(), 0u);
    EXPECT_EQ(app->GetScriptTotal(), 0u);
    EXPECT_EQ(engine::Application::getInstance(), app);
}

TEST_F(GameApplicationTest, LaunchConfiguresTheViewAndStartsTheGameAfterItsFirstStep) {
    // Each figure is one below a threshold: 1023999 with little free heap marks a low-end phone,
    // and 204799 free marks low memory.
    setHeap(1023999, 204799);
    createApp(1920, 1080);
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    engine::GLView* view = director()->getOpenGLView();
    // Half of 1920 is 960, which is not greater than 960, so the common 1280x720 size is used
    // instead of half the frame.
    EXPECT_EQ(view->getDesignResolutionSize().width, 1280);
    EXPECT_EQ(view->getDesignResolutionSize().height, 720);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(director()->getProjection(), engine::Projection::TwoD);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(g_bIsLowEndPhone);
    EXPECT_TRUE(g_bIsLowMem);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isEnableWorkPaths());
    EXPECT_EQ(world.logLinesStartingWith("The most priority work path: ").size(), 1u);
    // The binding module and MessagePack are open on the script host.
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    EXPECT_EQ(stack->executeString("return WorldPacket(7, 8):GetOpcode() == 7 and ActorAction.EMaxAction == 19 "
                                   "and cmsgpack.unpack(cmsgpack.pack(5)) == 5"),
              1);

    // The platform was asked exactly for the two heap figures.
    std::vector<std::string> asked;
    for (const HostCall& call : HostBridge::getInstance()->calls()) {
        asked.push_back(call.className + "." + call.method + call.signature);
    }
    // The whole list is compared, so an additional host call during launch would fail the test
    // too.
    EXPECT_EQ(asked, (std::vector<std::string>{std::string(kHelper) + ".getNativeHeapSize()J",
                                               std::string(kHelper) + ".getNativeHeapFreeSize()J"}));

    // Nothing starts before the step's 0.1 s are up.
    director()->mainLoop(0.05f);
    EXPECT_EQ(director()->getFrameHook(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    // Two frames of 0.05 s add up to the step's 0.1 s, so the start happens in this frame and not
    // before.
    director()->mainLoop(0.05f);
    EXPECT_EQ(director()->getFrameHook(), &GameApplication::onTick);
    EXPECT_EQ(director()->getFrameHookContext(), app);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(ThreadPool()->getRunningCount(), 1);  // the connection worker
    // The scene is already counted after the starting frame, but the test looks for it as the
    // running scene only after one more.
    director()->mainLoop(0.05f);
    EXPECT_NE(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 1u);  // the step ran once
}

TEST_F(GameApplicationTest, MemoryThresholds) {
    struct Case {
        // A phone is low-end with a heap below 524288, or below 1024000 when less than 512000 is
        // free. Low memory depends on free heap alone, below 204800. A heap of -1 counts as very
        // small, since the values are signed.
        int32_t heapSize, freeHeap;
        bool lowEnd, lowMem;
    } cases[] = {
        {524288, 600000, false, false},  {524287, 600000, true, false},
        {1023999, 511999, true, false},  {1024000, 511999, false, false},
        {1023999, 512000, false, false}, {2000000, 204799, false, true},
        {2000000, 204800, false, false}, {0, 0, true, true},
        {-1, 1000000, true, false},
    };
    for (const Case& c : cases) {
        // ClassifyMemory only raises flags, so they must be lowered before each case or an earlier
        // result would show through.
        g_bIsLowEndPhone = g_bIsLowMem = false;
        GameApplication::ClassifyMemory(c.heapSize, c.freeHeap);
        EXPECT_EQ(g_bIsLowEndPhone, c.lowEnd) << c.heapSize << "/" << c.freeHeap;
        EXPECT_EQ(g_bIsLowMem, c.lowMem) << c.heapSize << "/" << c.freeHeap;
    }
    // Flags once set stay set.
    g_bIsLowEndPhone = g_bIsLowMem = true;
    GameApplication::ClassifyMemory(4000000, 4000000);
    EXPECT_TRUE(g_bIsLowEndPhone);
    EXPECT_TRUE(g_bIsLowMem);
}

TEST_F(GameApplicationTest, ForegroundSetsLowMemoryAtOrBelowItsOwnThreshold) {
    createApp();
    // Returning to the foreground uses a lower limit than launch: 81920 free leaves the flag down
    // and 81919 raises it, while at launch both would count as low memory.
    setHeap(2097152, 81920);
    app->applicationWillEnterForeground();
    EXPECT_FALSE(g_bIsLowMem);
    setHeap(2097152, 81919);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(g_bIsLowMem);
    setHeap(2097152, 1000000);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(g_bIsLowMem);  // never cleared here
    EXPECT_FALSE(g_bIsLowEndPhone);
}

TEST_F(GameApplicationTest, ForegroundSendsThePlatformEvent999WithAZero) {
    createApp();
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    // Arguments are joined by commas and each call ends with a semicolon, so '999,0;' means
    // exactly one call with two arguments.
    stack->executeString("seen = '' function onPlatform(...) seen = seen .. table.concat({...}, ',') .. ';' end");
    lua_getglobal(stack->getLuaState(), "onPlatform");
    // Index -1 is the function just pushed. The pop afterwards removes it and leaves the script
    // stack balanced.
    GamePlatformMgr::shared()->registerScriptGPEventHandler(stack->registerHandler(-1));
    lua_pop(stack->getLuaState(), 1);
    app->applicationWillEnterForeground();
    GamePlatformMgr::shared()->unregisterScriptGPEventHandler();
    // This second return happens with no handler registered, so it must add nothing to the
    // recorded calls.
    app->applicationWillEnterForeground();
    EXPECT_EQ(stack->executeString("return seen == '999,0;' and 1 or 0"), 1);
}

TEST_F(GameApplicationTest, TwentyFiveListedScriptsAndTheStartUpPairRunOverThreeFrames) {
    // Script 13 raises an error on purpose, to show that one failure does not hold up the queue.
    writeScripts(25, "scripts/s13.lua");
    createApp();
    launchAndStart();
    // The loading screen raises the flag when the update is finished; the frame that sees it
    // queues the list after running what was queued before (nothing here).
    AutoUpdateMgr::GIsStartLoading = true;
    director()->mainLoop(1.0f / 30);
    EXPECT_FALSE(AutoUpdateMgr::GIsStartLoading);
    // 25 listed scripts and the start-up pair make 27. They are only queued in this frame, so
    // there is no bar reading yet.
    EXPECT_EQ(app->GetScriptQueueSize(), 27u);
    EXPECT_EQ(app->GetScriptTotal(), 27u);
    EXPECT_TRUE(barReadings().empty());

    // Each frame takes at most ten scripts, so 27 becomes 17, 7 and 0. The bar is the share taken,
    // cut to a whole number: 10 * 100 / 27 is 37 and 20 * 100 / 27 is 74.
    const size_t expectedLeft[] = {17, 7, 0};
    const int expectedBar[] = {37, 74, 100};
    for (int frame = 0; frame < 3; ++frame) {
        director()->mainLoop(1.0f / 30);
        EXPECT_EQ(app->GetScriptQueueSize(), expectedLeft[frame]);
        EXPECT_EQ(barReadings().back(), expectedBar[frame]);
    }
    // One reading per script, including the failing one, because an entry is logged whether or not
    // it succeeds.
    EXPECT_EQ(barReadings().size(), 27u);
    EXPECT_EQ(barReadings().front(), 3);  // (27 - 26) * 100 / 27

    // Every script ran once, in order; the failing one did not stop the others.
    std::string expected;
    for (int i = 1; i <= 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "scripts/s%02d.lua;", i);
        // The failing script leaves no name behind, yet its neighbours must still appear in list
        // order, with the start-up pair last.
        expected += i == 13 ? "" : name;
    }
    expected += "strict;main;";
    EXPECT_EQ(AppTestWorld::scriptGlobal("ran"), expected);

    // A second queuing keeps counting the total: the bar starts from where the total says.
    app->LoadScripts();
    EXPECT_EQ(app->GetScriptTotal(), 54u);
    director()->mainLoop(1.0f / 30);
    EXPECT_EQ(barReadings().back(), 68);  // (54 - 17) * 100 / 54
}

TEST_F(GameApplicationTest, HookRunsWhilePausedButNotWhileInTheBackground) {
    writeScripts(25);
    createApp();
    launchAndStart();
    // Queues the scripts directly, without going through the update flag.
    app->LoadScripts();

    director()->pause();
    director()->mainLoop(1.0f / 30);
    EXPECT_EQ(app->GetScriptQueueSize(), 17u);

    engine::LogRecorder log;
    app->applicationDidEnterBackground();
    // Two frames pass in the background and the queue must not shrink, unlike in the paused frame
    // above.
    director()->mainLoop(1.0f / 30);
    director()->mainLoop(1.0f / 30);
    EXPECT_EQ(app->GetScriptQueueSize(), 17u);
    EXPECT_TRUE(log.contains("[debug] audio: pauseBackgroundMusic"));
    EXPECT_TRUE(log.contains("[debug] audio: pauseAllEffects"));

    app->applicationWillEnterForeground();
    director()->mainLoop(1.0f / 30);
    // Only one batch of ten runs after the return. The frames missed in the background are not
    // caught up.
    EXPECT_EQ(app->GetScriptQueueSize(), 7u);
    EXPECT_TRUE(log.contains("[debug] audio: resumeBackgroundMusic"));
    EXPECT_TRUE(log.contains("[debug] audio: resumeAllEffects"));
}

TEST_F(GameApplicationTest, ScriptListDialect) {
    const std::string longName(300, 'x');
    // Mixes both comment styles, CRLF and LF line ends, blank lines, a quoted name, extra columns,
    // an overlong name and a last line without a line end. Four entries must remain.
    world.writeFile("config/loadList2.csv",
                    "// header\r\n#comment\r\n"
                    "scripts/a.lua,first,x\r\n"
                    "\r\n\r\n"
                    "\"scripts/b.lua\"\n"
                    "#scripts/skipped.lua\n" +
                        longName +
                        "\n"
                        "scripts/c.lua");
    createApp();
    EXPECT_EQ(app->LoadLuaFiles(), 1);
    // LoadLuaFiles queues the list alone, so the total is 4 and not 6. The start-up pair comes
    // only with LoadScripts.
    EXPECT_EQ(app->GetScriptTotal(), 4u);
    ASSERT_EQ(app->GetScriptQueueSize(), 4u);

    // The queue is read back by running it: each entry is logged as it is taken.
    app->LoadLuaTick();
    const std::vector<std::string> lines = world.logLinesStartingWith("LoadLuaTick: ");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "LoadLuaTick: scripts/a.lua, bar 25");
    EXPECT_EQ(lines[1], "LoadLuaTick: scripts/b.lua, bar 50");
    // The 300-character name is cut to 255, and the remaining 45 characters must not become an
    // entry of their own.
    EXPECT_EQ(lines[2], "LoadLuaTick: " + std::string(255, 'x') + ", bar 75");
    EXPECT_EQ(lines[3], "LoadLuaTick: scripts/c.lua, bar 100");
}

TEST_F(GameApplicationTest, EmptyOrMissingListQueuesOnlyTheStartUpPair) {
    createApp();
    // No list has been written yet, so this is the missing-file case. The empty file below must
    // give the same result.
    EXPECT_EQ(app->LoadLuaFiles(), 0);
    world.writeFile("config/loadList2.csv", "");
    EXPECT_EQ(app->LoadLuaFiles(), 0);
    app->LoadScripts();
    EXPECT_EQ(app->GetScriptQueueSize(), 2u);
    // The total of 2 also shows that the two failed loads above added nothing to it.
    EXPECT_EQ(app->GetScriptTotal(), 2u);
}

TEST_F(GameApplicationTest, DoFileIgnoresANullPath) {
    createApp();
    const size_t before = world.logLines().size();
    // A null path must return before anything is logged, so the line count stays the same.
    app->DoFile(nullptr);
    EXPECT_EQ(world.logLines().size(), before);
}

TEST_F(GameApplicationTest, DestroyingTheApplicationEmptiesTheFrameHook) {
    createApp();
    launchAndStart();
    app->release();
    // Cleared so that TearDown does not release the application a second time.
    app = nullptr;
    // The director keeps a plain pointer to the application as the hook's context. If it stayed
    // set, the next frame would call into a destroyed object.
    EXPECT_EQ(director()->getFrameHook(), nullptr);
    EXPECT_EQ(director()->getFrameHookContext(), nullptr);
    // Runs one more frame to show that the director carries on without a hook.
    director()->mainLoop(1.0f / 30);
}

}  // namespace
