#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "src/engine_ext/IActorNotify.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

class CCTesselSprite;

// What an actor would hear from its visual, in order: "start", "stop" and the frame events by name.
class RecordingNotify : public IActorNotify {
public:
    void SetAnimNotifyStop(bool stopped) override { heard.push_back(stopped ? "stop" : "start"); }
    void NotifyAnimEvent(const std::string& name) override { heard.push_back(name); }
    std::vector<std::string> heard;
};

// A sprite data folder "animations/test/imp" with two images, on a fresh runtime (file utilities, texture
// and sprite frame caches, sprite data manager) and a fresh animation cache for each test.
//
//   each image with a white mark in its top-left corner:
//   image 1 "left.png" 8x8: left half red (module 10, 4x8), right half green (module 11, 4x8)
//   image 2 "top.png" 4x4: blue (module 20)
//   frame 1: 10 at (0,-8), 11 at (4,-8), 20 at (2,-12)   a red|green box with a blue cap
//   frame 2 "hit": 20 at (0,-4) mirrored horizontally
//   frame 3: 10 at (0,-8) mirrored vertically
//   frame 4: parts that cannot be drawn around one that can: module 30 (image index 5), 10 at (0,-8),
//            31 (image index -1), 32 (a rectangle past its image's edge)
//   "walk": frame 1 for 2 ticks, frame 2 for 1 (offset (1,0)), frame 3 for 3
//   "idle": frame 1 for 1 tick; "broken": frame 4 for 1 tick
// The header claims a part capacity of 1000; no frame has more than 4 parts.
class TesselNodeFixture : public RuntimeFixture {
protected:
    static constexpr const char* kName = "test/imp";

    void SetUp() override;
    void TearDown() override;

    // Writes a further data set "animations/<name>/<base>.bsprite" from raw bytes.
    void writeData(const std::string& name, const std::vector<unsigned char>& bytes);
    // Draws `root` (and what is below it) into a width x height picture, one unit a pixel.
    const engine::Image& render(engine::Node* root, int width, int height);
    void expectGolden(const engine::Image& image, const std::string& name);

    test_support::TempFolder folder{"tessel-node"};
    engine::AutoreleasePool pool;
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
};
