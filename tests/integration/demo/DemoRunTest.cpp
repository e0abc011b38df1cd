/*
 * Runs the whole demo headless and checks its log as a transcript, then checks the last frame's
 * picture in a second run. A cursor into the log carries the order: each search starts where the
 * previous one matched. Start-up, script and login steps may have other lines between them, while
 * the map, scene and decoded-message lines must follow one another directly. Phrases whose place
 * does not matter are searched from the top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/demo/DemoRun.h"

namespace {

using demo_test::DemoRun;
using demo_test::dump;
using demo_test::find;
using demo_test::runDemo;

TEST(DemoRunTest, TheSampleWorldStartsUpdatesLogsInAndFindsPathsOnItsMap) {
    const DemoRun run = runDemo(90);
    const std::vector<std::string>& log = run.lines;
    ASSERT_EQ(run.status, 0) << dump(log);

    // Start-up in order: library load, launch, first scene, version check against the service.
    const char* const startUp[] = {
        "library load: interface version 0x10004",
        "GameApplication::applicationDidFinishLaunching",
        "design resolution 1280x720, policy 2",
        "low-end phone 0, low memory 0",
        "scripts run from the script pack",
        "AutoUpdateMgr::TrySetUpdatePath",
        "first scene pushed",
        "update state 8 (checking the version)",
        "update state 5 (finished)",
    };
    // The cursor is the index of the last match. Searching starts on that same line, so two steps
    // could match one line, but a step found only earlier in the log gives -1 and ends the test.
    int at = 0;
    for (const char* step : startUp) {
        at = find(log, step, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << step << "\n" << dump(log);
    }

    // The listed scripts come out of the table pack, in order, then the two start-up scripts; the
    // failing one is logged and loading goes on.
    const char* const scripts[] = {"demo/journal", "demo/tables",  "demo/places", "demo/people",
                                   "demo/broken",  "demo/summary", "strict",      "main"};
    // The cursor is not reset here, so the first script has to come no earlier than the finished
    // version check.
    for (const char* script : scripts) {
        at = find(log, std::string("LoadLuaTick: scripts/") + script + ".lua", at);
        ASSERT_GE(at, 0) << "script not run in order: " << script << "\n" << dump(log);
    }
    EXPECT_NE(find(log, "LoadLuaTick: scripts/main.lua, bar 100"), -1);
    // That demo/summary is found after demo/broken in the loop above is what shows that one
    // failing script does not stop the rest.
    EXPECT_NE(find(log, "[LUA ERROR] scripts/demo/broken.lua"), -1);
    EXPECT_NE(find(log, "summary.lua: Thornwick has 2 people"), -1);
    EXPECT_NE(find(log, "main.lua: strict mode caught an undeclared global"), -1);
    EXPECT_NE(find(log, "main.lua: the world is up"), -1);

    // Login against the game server, in order: login service, gate, role list, into the game.
    const char* const login[] = {
        "login: connecting to the login service at 127.0.0.1:",
        "login: connected; logging in as \"demo\"",
        "login: accepted as user 1000 \"demo\"; session certificate kept; 1 gate(s)",
        "login: left the login service; connecting to the gate",
        "login: the gate accepted the session certificate",
        "login: role list with 1 role(s)",
        "login:   role 1 \"Wren\"",
        "login: in the game as \"Wren\": the game server answered script message 100",
        "login: connection closed",
    };
    // Back to the top: login steps are ordered among themselves only, and may be mixed with the
    // start-up and script lines.
    at = 0;
    for (const char* step : login) {
        at = find(log, step, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << step << "\n" << dump(log);
    }
    // No line of the whole log may report a stopped login, wherever it stands.
    EXPECT_EQ(find(log, "login: stopped"), -1) << dump(log);

    // The sample map out of the pack, and the three path queries with their legs.
    at = find(log, "world: map table config/res/mapinfo.csv (from a pack) lists 1 map(s)");
    ASSERT_GE(at, 0) << dump(log);
    // The legs form chains, each starting where the previous one ended. Serials run on across
    // queries: the straight path takes 1 and the four legs of the second path take 2 to 5. The
    // third query has no leg and so is a single line.
    const char* const world[] = {
        ("world: map 1 \"maps/meadow.tmx\" (kind 3, from a pack) is the current map: 40x24 tiles of 32x32, "
         "2 obstacle(s), 3 way-point node(s)"),
        "world: path (100,100) -> (1200,100): found, straight: 1 leg",
        "world:   leg 1 (serial 1): (100,100) -> (1200,100)",
        "world: path (200,384) -> (1080,384): found, around the obstacles: 4 legs through 3 way-point(s)",
        "world:   leg 1 (serial 2): (200,384) -> (400,200)",
        "world:   leg 2 (serial 3): (400,200) -> (640,160)",
        "world:   leg 3 (serial 4): (640,160) -> (880,200)",
        "world:   leg 4 (serial 5): (880,200) -> (1080,384)",
        "world: path (600,700) -> (240,620): no path: the target lies inside an obstacle",
    };
    for (const char* step : world) {
        ASSERT_EQ(find(log, step, at), at + 1) << "not next: " << step << "\n" << dump(log);
        ++at;
    }

    // The demo scene on the map: its pictures, the wisp in two hues, the hero, the two captions.
    const char* const scene[] = {
        "demo scene: map 1 is 1280x768 units, painted by 6 of 6 background picture(s) from pic/meadow",
        "demo scene: wisp animation of 4 frame(s) from sprites/wisp.plist in hue 0 (shown) and hue -120 (shown)",
        ("demo scene: the hero armature from animations/armature/hero/hero.ExportJson walks the path playing "
         "\"walk\""),
        "demo scene: caption in fonts/DejaVuSans.ttf (shown), caption in fonts/pixel.fnt (shown)",
    };
    // The cursor still stands on the last path query, so the scene lines must come straight after
    // it.
    for (const char* step : scene) {
        ASSERT_EQ(find(log, step, at), at + 1) << "not next: " << step << "\n" << dump(log);
        ++at;
    }

    // The closing summary and what the servers saw.
    EXPECT_NE(find(log, "ran 90 frame(s)"), -1);
    // The eight are the six demo scripts plus strict and main, the same list as in the order check
    // above.
    EXPECT_NE(find(log, "scripts: 8 queued in all, 0 still waiting"), -1);
    EXPECT_NE(find(log, "login: reached the role list (1 role(s)) and entered the game as role 1 \"Wren\""), -1);
    // These totals restate the three queries: the straight path and the way-point path were found,
    // and only the second went around obstacles.
    EXPECT_NE(find(log,
                   "world: map 1 \"maps/meadow.tmx\" loaded; 3 path(s) asked for, 2 found, 1 of them around "
                   "obstacles"),
              -1);
    EXPECT_NE(find(log, "PlatformHelper.getNativeHeapSize ()J 1 time(s)"), -1);
    EXPECT_NE(find(log, "GET /newVer.csv"), -1);
    EXPECT_NE(find(log, "drew 90 frame(s); last frame written to"), -1);
    const char* const decoded[] = {"opcode 1 c_login_req_msg", "opcode 3 c_auth_req_msg",
                                   "opcode 16 pb.client.select_role_request_msg",
                                   "opcode 51 pb.client.lua_message_msg"};
    // If this heading is absent the cursor becomes -1. The next search then returns -1 as well,
    // which is not the expected 0, so the loop's first assert reports it.
    at = find(log, "demo: messages the game server decoded:");
    for (const char* message : decoded) {
        ASSERT_EQ(find(log, message, at), at + 1) << "not next: " << message << "\n" << dump(log);
        ++at;
    }
}

// The headless run's last frame is the demo's scene (see expectDemoScene).
TEST(DemoRunTest, TheLastFrameShowsTheMeadowTheTwoWispsAndTheCaptions) {
    // A separate run of its own. Its 90 frames are past frame 40, which expectDemoScene needs.
    const DemoRun run = runDemo(90);
    ASSERT_EQ(run.status, 0) << dump(run.lines);
    demo_test::expectDemoScene(run.lastFrame);
}

}  // namespace
