// What particle systems look like at fixed times with the fixed seed, checked against golden pictures:
// gravity and radius emitters, additive and normal blending.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/plist/PlistReader.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/particles/ParticleFixtures.h"
#include "tests/engine/support/GoldenImage.h"

namespace {

using namespace particle_fixtures;

// Passed to compareWithGolden for each of the pictures, so one limit holds for all four.
constexpr int kGoldenTolerance = 2;

TEST(ParticleDrawingTest, SystemsMatchTheirGoldens) {
    // The destination factor decides the blending here, and each row sets it itself, so both
    // emitters are drawn both ways whatever their fixtures contain.
    const std::string additive = integer(1);
    const std::string normal = integer(771);
    // The positions are for a 64 by 64 picture. Spiral particles are born at most 26 + 2 = 28 from
    // the middle, and half their size of 8 adds 4, which just reaches the edge at 32.
    const struct {
        const char* golden;
        std::vector<Key> keys;
        engine::Vec2 position;
        int frames;
    } cases[] = {
        {"gravity_additive", with(fountainKeys(), "blendFuncDestination", additive), {32, 6}, 30},
        {"gravity_normal", with(fountainKeys(), "blendFuncDestination", normal), {32, 6}, 30},
        {"radius_normal", with(spiralKeys(), "blendFuncDestination", normal), {32, 32}, 45},
        {"radius_additive", with(spiralKeys(), "blendFuncDestination", additive), {32, 32}, 45},
    };
    // One texture serves all four systems, so the test keeps a reference of its own until the loop
    // is over.
    engine::Texture2D* dot = engine::Texture2D::createWithImage(softDot(16));
    dot->retain();
    for (const auto& c : cases) {
        const std::string text = particleFile(c.keys);
        engine::PlistValue root;
        std::string error;
        engine::ParticleConfig config;
        ASSERT_TRUE(engine::PlistReader::parse(text.data(), text.size(), root, error) &&
                    engine::ParticleConfig::fromPlist(root, config, error))
            << error;
        engine::Node* scene = engine::Node::create();
        scene->retain();
        engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config, dot);
        ASSERT_NE(system, nullptr);
        system->setPosition(c.position);
        scene->addChild(system);
        // Time moves in equal steps without a clock, so each run gives the same picture: 30 frames
        // are one second, 45 are one and a half.
        for (int i = 0; i < c.frames; ++i) system->update(1.0f / 30.0f);

        engine::SoftwareRenderer renderer;
        engine::DrawList list;
        renderer.configure(64, 64, 1.0f, 1.0f, 0.0f, 0.0f);
        renderer.setClearColor(engine::Color4B(20, 20, 40, 255));
        // The list works with the renderer above, which is declared first and therefore destroyed
        // last. Commands are gathered between beginFrame and endFrame, and the image is read only
        // after that.
        list.setBackend(&renderer);
        list.beginFrame();
        scene->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
        // A whole system must reach the list as a single command, however many particles it has.
        EXPECT_EQ(list.getCommands().size(), 1u) << c.golden;
        const test_support::PictureComparison result =
            test_support::compareWithGolden(renderer.getImage(), "engine/particles", c.golden, kGoldenTolerance);
        EXPECT_TRUE(result.matches) << c.golden << ": " << result.message;
        scene->release();
    }
    dot->release();
    // No main loop runs here to empty the pool, so the objects left over from the loop are let go
    // by hand.
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
