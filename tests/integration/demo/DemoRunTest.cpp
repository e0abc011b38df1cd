#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

struct DemoRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs demo/run.sh on this build into a fresh folder and collects what it printed.
DemoRun runDemo(int frames) {
    test_support::TempFolder folder{"demo-run"};
    const test_support::ProgramRun program = test_support::runProgram(
        {"env", "DEMO_FRAMES=" + std::to_string(frames), "bash", BRAMBLE_SOURCE_DIR "/demo/run.sh", BRAMBLE_BINARY_DIR,
         folder / "run"},
        test_support::ChildOutput::CaptureWithErrors);
    DemoRun run;
    run.status = program.status;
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

std::string dump(const std::vector<std::string>& lines) {
    std::ostringstream all;
    for (const std::string& line : lines) {
        all << line << "\n";
    }
    return all.str();
}

TEST(DemoRunTest, TheSampleWorldStartsChecksItsVersionAndRunsItsScripts) {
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

    // The closing summary and what the servers saw.
    EXPECT_NE(find(log, "ran 90 frame(s)"), -1);
    EXPECT_NE(find(log, "scripts: 8 queued in all, 0 still waiting"), -1);
    EXPECT_NE(find(log, "PlatformHelper.getNativeHeapSize ()J 1 time(s)"), -1);
    EXPECT_NE(find(log, "GET /newVer.csv"), -1);
}

}  // namespace
