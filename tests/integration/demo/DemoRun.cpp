/*
 * Runs the demo script as a child process and turns the result into data that tests can query: an
 * exit status, the output split into lines, and the last frame as an image. Tests walk the lines
 * with a search that takes a start index, and print them all when a check fails. The scene check
 * works on the image alone, looking for colours inside fixed pixel boxes, so it serves the
 * headless and the window run alike.
 */
#include "tests/integration/demo/DemoRun.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace demo_test {

namespace {

// Whether some pixel in the box (x0..x1, y0..y1, pixels, y down) passes `test`.
template <typename Test>
bool anyPixel(const engine::Image& image, int x0, int y0, int x1, int y1, Test test) {
    // Both corners belong to the box, and the caller must keep it inside the image. The scan stops
    // at the first pixel that passes.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (test(image.getPixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

DemoRun runDemo(int frames, bool window) {
    test_support::TempFolder folder{"demo-run"};
    // Going through env sets the two variables for the child only; the test process keeps its own
    // environment.
    const test_support::ProgramRun program = test_support::runProgram(
        {"env", "DEMO_FRAMES=" + std::to_string(frames), std::string("DEMO_WINDOW=") + (window ? "1" : "0"), "bash",
         BRAMBLE_SOURCE_DIR "/demo/run.sh", BRAMBLE_BINARY_DIR, folder / "run"},
        test_support::ChildOutput::CaptureWithErrors);
    DemoRun run;
    run.status = program.status;
    // The picture is loaded here because the folder object ends with this function. The load
    // result is not checked: a run without a picture shows up later in the size checks of
    // expectDemoScene.
    run.lastFrame.loadPNG(folder / "run/last-frame.png");
    std::istringstream in(program.output);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

int find(const std::vector<std::string>& lines, const std::string& text, int from) {
    // The line at the start index is searched too. A negative index turns into a huge size_t, so
    // passing on the -1 of a failed search gives -1 again.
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

void expectDemoScene(const engine::Image& frame) {
    // These asserts return before any pixel is read, since the boxes below hold only for a 1280 x
    // 720 frame.
    ASSERT_EQ(frame.getWidth(), 1280);
    ASSERT_EQ(frame.getHeight(), 720);

    std::set<unsigned> colours;
    for (int y = 0; y < frame.getHeight(); y += 2) {
        for (int x = 0; x < frame.getWidth(); x += 2) {
            const engine::Color4B c = frame.getPixel(x, y);
            // Packs the three channels into one number so that the set counts distinct colours:
            // (1, 2, 3) becomes 66051.
            colours.insert(static_cast<unsigned>(c.r << 16 | c.g << 8 | c.b));
        }
    }
    EXPECT_GT(colours.size(), 2000u) << "the frame is nearly flat";

    // Map units (y up) to pixels (y down): the view shows the map's bottom 720 units one to one.
    const auto grass = [](engine::Color4B c) { return c.g > c.r + 20 && c.g > c.b + 30; };
    // The colour tests overlap: (60, 90, 180) passes both this one and the tunic's. It is the box
    // that tells pond from hero.
    const auto water = [](engine::Color4B c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g; };
    const auto orange = [](engine::Color4B c) { return c.r > 200 && c.g > 50 && c.g < 200 && c.b < 90; };
    const auto violet = [](engine::Color4B c) { return c.b > 150 && c.b > c.g + 80 && c.r > c.g + 10; };
    const auto tunic = [](engine::Color4B c) { return c.b > 150 && c.r < 80 && c.g > 70 && c.g < 120; };
    const auto light = [](engine::Color4B c) { return c.r > 220 && c.g > 200 && c.b > 140; };
    EXPECT_TRUE(anyPixel(frame, 20, 600, 60, 640, grass)) << "no meadow";
    EXPECT_TRUE(anyPixel(frame, 620, 316, 660, 356, water)) << "no pond in the middle";
    EXPECT_TRUE(anyPixel(frame, 230, 220, 430, 380, orange)) << "no orange wisp on the left";
    // One violet pixel anywhere in the box fails this, so the box has to stay clear of other
    // violet things.
    EXPECT_FALSE(anyPixel(frame, 230, 220, 430, 380, violet)) << "the left wisp is not the plain one";
    EXPECT_TRUE(anyPixel(frame, 880, 170, 1080, 330, violet)) << "no violet wisp on the right";
    EXPECT_FALSE(anyPixel(frame, 880, 170, 1080, 330, orange)) << "the right wisp is not hue-shifted";
    EXPECT_TRUE(anyPixel(frame, 400, 440, 480, 510, tunic)) << "no hero on the path";
    EXPECT_TRUE(anyPixel(frame, 400, 24, 880, 80, light)) << "no caption at the top";
    EXPECT_TRUE(anyPixel(frame, 400, 650, 880, 700, light)) << "no caption at the bottom";
}

}  // namespace demo_test
