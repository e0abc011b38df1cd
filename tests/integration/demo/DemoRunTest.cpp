#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

struct DemoRun {
    int status = -1;
    std::vector<std::string> lines;
    engine::Image lastFrame;  // empty when the run wrote none
};

// Runs demo/run.sh on this build into a fresh folder and collects what it printed and its last frame.
DemoRun runDemo(int frames) {
    test_support::TempFolder folder{"demo-run"};
    const test_support::ProgramRun program = test_support::runProgram(
        {"env", "DEMO_FRAMES=" + std::to_string(frames), "bash", BRAMBLE_SOURCE_DIR "/demo/run.sh", BRAMBLE_BINARY_DIR,
         folder / "run"},
        test_support::ChildOutput::CaptureWithErrors);
    DemoRun run;
    run.status = program.status;
    run.lastFrame.loadPNG(folder / "run/last-frame.png");
    std::istringstream in(program.output);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

// Index of the first line at or after `from` that contains `text`, or -1.
int find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Whether some pixel in the box (x0..x1, y0..y1, pixels, y down) passes `test`.
template <typename Test>
bool anyPixel(const engine::Image& image, int x0, int y0, int x1, int y1, Test test) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (test(image.getPixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

std::string dump(const std::vector<std::string>& lines) {
    std::ostringstream all;
    for (const std::string& line : lines) {
        all << line << "\n";
    }
    return all.str();
}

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
    int at = 0;
    for (const char* step : startUp) {
        at = find(log, step, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << step << "\n" << dump(log);
    }

    // The listed scripts come out of the table pack, in order, then the two start-up scripts; the
    // failing one is logged and loading goes on.
    const char* const scripts[] = {"demo/journal", "demo/tables", "demo/places", "demo/people",
                                   "demo/broken", "demo/summary", "strict",      "main"};
    for (const char* script : scripts) {
        at = find(log, std::string("LoadLuaTick: scripts/") + script + ".lua", at);
        ASSERT_GE(at, 0) << "script not run in order: " << script << "\n" << dump(log);
    }
    EXPECT_NE(find(log, "LoadLuaTick: scripts/main.lua, bar 100"), -1);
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
    at = 0;
    for (const char* step : login) {
        at = find(log, step, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << step << "\n" << dump(log);
    }
    EXPECT_EQ(find(log, "login: stopped"), -1) << dump(log);

    // The sample map out of the pack, and the three path queries with their legs.
    at = find(log, "world: map table config/res/mapinfo.csv (from a pack) lists 1 map(s)");
    ASSERT_GE(at, 0) << dump(log);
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

    // The demo scene on the map: its pictures, the wisp in two hues, the two captions.
    const char* const scene[] = {
        "demo scene: map 1 is 1280x768 units, painted by 6 of 6 background picture(s) from pic/meadow",
        "demo scene: wisp animation of 4 frame(s) from sprites/wisp.plist in hue 0 (shown) and hue -120 (shown)",
        "demo scene: caption in fonts/DejaVuSans.ttf (shown), caption in fonts/pixel.fnt (shown)",
    };
    for (const char* step : scene) {
        ASSERT_EQ(find(log, step, at), at + 1) << "not next: " << step << "\n" << dump(log);
        ++at;
    }

    // The closing summary and what the servers saw.
    EXPECT_NE(find(log, "ran 90 frame(s)"), -1);
    EXPECT_NE(find(log, "scripts: 8 queued in all, 0 still waiting"), -1);
    EXPECT_NE(find(log, "login: reached the role list (1 role(s)) and entered the game as role 1 \"Wren\""), -1);
    EXPECT_NE(find(log, "world: map 1 \"maps/meadow.tmx\" loaded; 3 path(s) asked for, 2 found, 1 of them around "
                        "obstacles"),
              -1);
    EXPECT_NE(find(log, "PlatformHelper.getNativeHeapSize ()J 1 time(s)"), -1);
    EXPECT_NE(find(log, "GET /newVer.csv"), -1);
    EXPECT_NE(find(log, "drew 90 frame(s); last frame written to"), -1);
    const char* const decoded[] = {"opcode 1 c_login_req_msg", "opcode 3 c_auth_req_msg",
                                   "opcode 16 pb.client.select_role_request_msg", "opcode 51 pb.client.lua_message_msg"};
    at = find(log, "demo: messages the game server decoded:");
    for (const char* message : decoded) {
        ASSERT_EQ(find(log, message, at), at + 1) << "not next: " << message << "\n" << dump(log);
        ++at;
    }
}

// The last frame is the picture a player sees: the meadow with its pond, the wisp in orange on the left
// and in violet on the right, and the captions' light text at the top and the bottom; never one flat colour.
TEST(DemoRunTest, TheLastFrameShowsTheMeadowTheTwoWispsAndTheCaptions) {
    const DemoRun run = runDemo(90);
    ASSERT_EQ(run.status, 0) << dump(run.lines);
    const engine::Image& frame = run.lastFrame;
    ASSERT_EQ(frame.getWidth(), 1280);
    ASSERT_EQ(frame.getHeight(), 720);

    std::set<unsigned> colours;
    for (int y = 0; y < frame.getHeight(); y += 2) {
        for (int x = 0; x < frame.getWidth(); x += 2) {
            const engine::Color4B c = frame.getPixel(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    }
    EXPECT_GT(colours.size(), 2000u) << "the frame is nearly flat";

    // Map units (y up) to pixels (y down): the view shows the map's bottom 720 units one to one.
    const auto grass = [](engine::Color4B c) { return c.g > c.r + 20 && c.g > c.b + 30; };
    const auto water = [](engine::Color4B c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g; };
    const auto orange = [](engine::Color4B c) { return c.r > 200 && c.g > 50 && c.g < 200 && c.b < 90; };
    const auto violet = [](engine::Color4B c) { return c.b > 150 && c.b > c.g + 80 && c.r > c.g + 10; };
    const auto light = [](engine::Color4B c) { return c.r > 220 && c.g > 200 && c.b > 140; };
    EXPECT_TRUE(anyPixel(frame, 20, 600, 60, 640, grass)) << "no meadow";
    EXPECT_TRUE(anyPixel(frame, 620, 316, 660, 356, water)) << "no pond in the middle";
    EXPECT_TRUE(anyPixel(frame, 230, 220, 430, 380, orange)) << "no orange wisp on the left";
    EXPECT_FALSE(anyPixel(frame, 230, 220, 430, 380, violet)) << "the left wisp is not the plain one";
    EXPECT_TRUE(anyPixel(frame, 880, 170, 1080, 330, violet)) << "no violet wisp on the right";
    EXPECT_FALSE(anyPixel(frame, 880, 170, 1080, 330, orange)) << "the right wisp is not hue-shifted";
    EXPECT_TRUE(anyPixel(frame, 400, 24, 880, 80, light)) << "no caption at the top";
    EXPECT_TRUE(anyPixel(frame, 400, 650, 880, 700, light)) << "no caption at the bottom";
}

}  // namespace
