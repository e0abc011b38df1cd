/*
 * Checks the host program's window mode from two sides. One test runs the built binary as a child
 * process twice, with and without a window, and compares the last frames the two runs saved. The
 * other runs a HostSession inside the test process with a quit event already queued, then reads
 * its log back from a temporary file. Both judge a run by its status and by phrases in its output,
 * so rewording those log lines breaks these tests.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/image/Image.h"
#include "host/program/HostSession.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kHost = std::string(BRAMBLE_BINARY_DIR) + "/host/program/bramble-host";

// The window's frame and the software backend's may differ this much in a channel (SDL's software
// renderer divides by 256 where ours rounds divisions by 255).
constexpr int kTolerance = 4;

TEST(HostWindowTest, TheWindowShowsTheFramesTheHeadlessRunDraws) {
    test_support::TempFolder folder{"host-window"};
    const std::string assets = folder.write("assets/.keep", "");
    // Both runs get the same arguments apart from the flag and the screenshot path, so a
    // difference between the pictures comes from the window path alone.
    auto run = [&](bool window, const std::string& shot) {
        std::vector<std::string> argv = {
            kHost,     "--work", folder / "work", "--assets", folder / "assets", "--frames", "4",
            "--width", "320",    "--height",      "200",      "--screenshot",    shot};
        if (window) argv.push_back("--window");
        return test_support::runProgram(argv, test_support::ChildOutput::CaptureWithErrors);
    };
    const test_support::ProgramRun shown = run(true, folder / "window.png");
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("host   window 320x200"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("ran 4 frame(s)"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("the window's last frame written to"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("host   exit"), std::string::npos) << shown.output;
    const test_support::ProgramRun headless = run(false, folder / "software.png");
    ASSERT_EQ(headless.status, 0) << headless.output;

    engine::Image window, software;
    ASSERT_TRUE(window.loadPNG(folder / "window.png"));
    ASSERT_TRUE(software.loadPNG(folder / "software.png"));
    // A channel may be off by up to 4: 100 against 104 passes, 100 against 105 does not. The last
    // argument is where the difference picture belongs.
    const test_support::PictureComparison same = test_support::comparePictures(
        window, software, kTolerance, std::string(BRAMBLE_BINARY_DIR) + "/golden-diff/host/window.diff.png");
    EXPECT_TRUE(same.matches) << same.message;
}

TEST(HostWindowTest, ClosingTheWindowEndsTheRunCleanly) {
    test_support::TempFolder folder{"host-window"};
    folder.write("assets/.keep", "");
    HostOptions options;
    options.assetsDir = folder / "assets";
    options.workDir = folder / "work";
    // Far more frames than the test could wait for, so a run that ends soon has ended because of
    // the close.
    options.frames = 1000000;
    options.width = 160;
    options.height = 120;
    options.window = true;
    // The close is waiting before the window opens: the run ends at its first look at the window.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();

    std::FILE* out = std::tmpfile();
    const int status = HostSession(options, out).run();
    // The stream was just written, so it must be repositioned before it can be read.
    std::rewind(out);
    std::string log;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), out)) > 0;) log.append(buffer, n);
    std::fclose(out);
    // Balances the SDL_InitSubSystem above. SDL counts these references, and holding one during
    // the run keeps the queued event alive.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("the window was closed"), std::string::npos) << log;
    EXPECT_NE(log.find("ran 0 frame(s)"), std::string::npos) << log;
    EXPECT_NE(log.find("host   exit"), std::string::npos) << log;
}

}  // namespace
