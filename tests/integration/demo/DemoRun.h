#pragma once

#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace demo_test {

struct DemoRun {
    int status = -1;
    std::vector<std::string> lines;
    engine::Image lastFrame;  // empty when the run wrote none
};

// Runs demo/run.sh on this build into a fresh folder (in a window with `window`, headless otherwise)
// and collects what it printed and its last frame.
DemoRun runDemo(int frames, bool window = false);

// Index of the first line at or after `from` that contains `text`, or -1.
int find(const std::vector<std::string>& lines, const std::string& text, int from = 0);

std::string dump(const std::vector<std::string>& lines);

// Checks that a 1280 x 720 last frame of the demo (after frame 40) is the picture a player sees: the
// meadow with its pond, the wisp in orange on the left and in violet on the right, the hero on the path
// below the pond, and the captions' light text at the top and the bottom; never one flat colour.
void expectDemoScene(const engine::Image& frame);

}  // namespace demo_test
