// Particle systems over time: emission, lifetimes, duration, stop/reset, auto-remove, position types,
// determinism, one drawing call a system, and making systems from files.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/plist/PlistReader.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/particles/ParticleFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace particle_fixtures;
using engine::ParticlePositionType;
using engine::ParticleSystem;
using engine::Vec2;

// Keeps what each drawTriangles call was given.
class RecordingContext : public engine::DrawContext {
public:
    // Copies both arrays, because the pointers belong to the caller and need not stay valid after
    // the call. The transform and the sampling are not kept.
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, size_t vertexCount,
                       const unsigned short* indices, size_t indexCount, const engine::AffineTransform&,
                       const engine::BlendFunc& blend, engine::Sampling) override {
        // The count adds up over all draws into this context, while the other fields show only the
        // latest one.
        ++calls;
        lastTexture = texture;
        lastBlend = blend;
        this->vertices.assign(vertices, vertices + vertexCount);
        this->indices.assign(indices, indices + indexCount);
    }
    int calls = 0;
    const engine::Texture2D* lastTexture = nullptr;
    engine::BlendFunc lastBlend = engine::kBlendStraight;
    std::vector<engine::Vertex> vertices;
    std::vector<unsigned short> indices;
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The cache is a shared instance, so textures loaded by one test must not be found by the
        // next.
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    static engine::ParticleConfig config(const std::vector<Key>& keys) {
        const std::string text = particleFile(keys);
        engine::PlistValue root;
        std::string error;
        engine::ParticleConfig c;
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // config does not allow.
        EXPECT_TRUE(engine::PlistReader::parse(text.data(), text.size(), root, error) &&
                    engine::ParticleConfig::fromPlist(root, c, error))
            << error;
        return c;
    }
    // The texture may be left null; such a system still updates and still hands its triangles to
    // the context.
    static ParticleSystem* make(const std::vector<Key>& keys, engine::Texture2D* texture = nullptr) {
        ParticleSystem* system = ParticleSystem::createWithConfig(config(keys), texture);
        EXPECT_NE(system, nullptr);
        return system;
    }
    // The default step is a thirtieth of a second, so 30 frames make one second in the tests
    // below.
    static void run(ParticleSystem* system, int frames, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < frames; ++i) system->update(dt);
    }
    // Draws into a context of its own and returns the vertices, four for each particle.
    static std::vector<engine::Vertex> drawn(ParticleSystem* system) {
        RecordingContext context;
        system->draw(&context, engine::AffineTransform::identity());
        return context.vertices;
    }
    // Vertices 0 and 3 are opposite corners, so their midpoint is the centre even when the quad is
    // rotated. The index must be that of a drawn particle, as no bounds are checked.
    static Vec2 centreOf(const std::vector<engine::Vertex>& v, size_t particle) {
        const engine::Vertex& a = v[particle * 4];
        const engine::Vertex& d = v[particle * 4 + 3];
        return Vec2((a.position.x + d.position.x) / 2, (a.position.y + d.position.y) / 2);
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsLimitAndLetsParticlesDie) {
    // 40 particles a second living 1 +- 0.2 s.
    ParticleSystem* system = make(fountainKeys());
    run(system, 15);  // half a second
    // At 40 a second, 0.5 s gives 20. None can have died yet, since the shortest life is 0.8 s,
    // and the margin of one allows for rounding between steps.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 20.0, 1.0);
    run(system, 60);
    EXPECT_LE(system->getParticleCount(), 40u);
    EXPECT_GE(system->getParticleCount(), 30u);

    // Stopping ends only the emission. Particles already born live on, so the system is not
    // finished yet.
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(system->isFinished());
    // 40 frames are 1.33 s, and the longest life is 1.2 s.
    run(system, 40);  // past the longest life
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isFinished());

    // A finished system can be started again and emits as before.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    run(system, 3);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ADurationStopsEmissionAndAutoRemoveLeavesTheParent) {
    engine::Node* parent = engine::Node::create();
    parent->retain();
    ParticleSystem* system = make(with(fountainKeys(), "duration", real(0.5)));
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    // 20 frames are 0.67 s, past the duration of 0.5 s. The last particles still live, so the
    // system must not have left its parent yet.
    run(system, 20);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The last particle dies by about 0.5 + 1.2 = 1.7 s, well within these 60 extra frames. The
    // loop ends as soon as the system is gone from the parent, so it is not updated after that.
    for (int i = 0; i < 60 && parent->getChildrenCount() == 1; ++i) system->update(1.0f / 30.0f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem* a = make(fountainKeys());
    ParticleSystem* b = make(fountainKeys());
    ParticleSystem* c = make(fountainKeys());
    // Set before the first update, so all of this system's particles come from the other seed. The
    // two above keep the default one.
    c->setRandomSeed(99);
    run(a, 20);
    run(b, 20);
    run(c, 20);
    const std::vector<engine::Vertex> va = drawn(a), vb = drawn(b), vc = drawn(c);
    ASSERT_EQ(va.size(), vb.size());
    ASSERT_FALSE(va.empty());
    bool differs = false;
    for (size_t i = 0; i < va.size(); ++i) {
        // Compared exactly and not within a margin, because equal seeds must repeat the same
        // arithmetic.
        EXPECT_EQ(va[i].position.x, vb[i].position.x);
        EXPECT_EQ(va[i].position.y, vb[i].position.y);
        EXPECT_EQ(va[i].color, vb[i].color);
        // The other seed may give a different number of vertices, so the index is checked against
        // that list too.
        if (i < vc.size() && va[i].position.x != vc[i].position.x) differs = true;
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhetherParticlesFollowTheEmitter) {
    // A still particle (no speed, no gravity) born at the emitter; then the emitter moves 10 right.
    std::vector<Key> still = {{"maxParticles", integer(1)},
                              {"particleLifespan", real(10)},
                              {"startParticleSize", real(2)},
                              {"emissionRate", real(100)}};
    // Free particles stay put in the world, relative ones in the parent's space, and grouped ones
    // move with the emitter.
    const struct {
        ParticlePositionType type;
        float expectedX;  // the particle's centre in the emitter's space after the move
    } cases[] = {{ParticlePositionType::Free, -10.0f},
                 {ParticlePositionType::Relative, -10.0f},
                 {ParticlePositionType::Grouped, 0.0f}};
    for (const auto& c : cases) {
        engine::Node* parent = engine::Node::create();
        parent->retain();
        ParticleSystem* system = make(still);
        system->setPositionType(c.type);
        parent->addChild(system);
        system->setPosition(Vec2(5, 5));
        // At 100 a second, 0.1 s would be enough for ten births, but the limit of one holds, so
        // exactly one particle is born at (5, 5).
        system->update(0.1f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // No update follows the move, so drawing alone has to account for it.
        system->setPosition(Vec2(15, 5));
        RecordingContext context;
        // Called without visit, so the world transform has to be passed in by hand.
        system->draw(&context, system->nodeToWorldTransform());
        // A particle that stayed at 5 while the emitter went to 15 is at 5 - 15 = -10 in the
        // emitter's space.
        EXPECT_FLOAT_EQ(centreOf(context.vertices, 0).x, c.expectedX) << static_cast<int>(c.type);
        // Moving the parent: only free particles stay behind in the world.
        parent->setPosition(Vec2(0, 20));
        system->draw(&context, system->nodeToWorldTransform());
        // The parent went up by 20, so the particle left behind in the world is now 20 below. The
        // relative one moved along with the parent and stays level.
        EXPECT_FLOAT_EQ(centreOf(context.vertices, 0).y, c.type == ParticlePositionType::Free ? -20.0f : 0.0f)
            << static_cast<int>(c.type);
        parent->release();
    }
}

TEST_F(ParticleSystemTest, DrawsAllParticlesInOneCallWithTheFilesBlend) {
    engine::Texture2D* dot = engine::Texture2D::createWithImage(softDot(8));
    ParticleSystem* additive = make(fountainKeys(), dot);
    run(additive, 20);
    RecordingContext context;
    additive->draw(&context, engine::AffineTransform::identity());
    EXPECT_EQ(context.calls, 1);
    EXPECT_EQ(context.lastTexture, dot);
    // Each particle is a quad: four corners, and six indices for its two triangles.
    EXPECT_EQ(context.vertices.size(), additive->getParticleCount() * 4);
    EXPECT_EQ(context.indices.size(), additive->getParticleCount() * 6);
    // Texels are premultiplied, so the additive file blend draws One/One with premultiplied colours.
    EXPECT_EQ(context.lastBlend, (engine::BlendFunc{engine::BlendFactor::One, engine::BlendFactor::One}));

    ParticleSystem* normal = make(spiralKeys(), dot);
    run(normal, 20);
    // Uses the same context again, so lastBlend now belongs to this system.
    normal->draw(&context, engine::AffineTransform::identity());
    EXPECT_EQ(context.lastBlend, engine::kBlendPremultiplied);

    // Never updated, so it has no particles, and then not even an empty drawing call may be made.
    ParticleSystem* empty = make(spiralKeys(), dot);
    RecordingContext none;
    empty->draw(&none, engine::AffineTransform::identity());
    EXPECT_EQ(none.calls, 0);
}

TEST_F(ParticleSystemTest, RadiusParticlesTurnInwardFromTheStartRadius) {
    // Without these two variances the particles start at the same angle and at exactly 26, so the
    // radius can be worked out.
    std::vector<Key> keys = with(spiralKeys(), "angleVariance", real(0));
    keys = with(keys, "maxRadiusVariance", real(0));
    ParticleSystem* system = make(keys);
    // The rate is 24 / 2 = 12 a second, so 0.1 s gives 1.2 and one particle is born.
    system->update(0.1f);  // the first particle is born
    run(system, 10, 0.1f);
    const std::vector<engine::Vertex> v = drawn(system);
    // Reading particle 0 below needs at least four vertices.
    ASSERT_FALSE(v.empty());
    // Lives last exactly 2 s and about 1 s has passed, so nobody has died and this is still the
    // first one born. The drawing is centred on the emitter, so the distance from the origin is
    // the radius.
    const Vec2 c = centreOf(v, 0);
    const float radius = std::sqrt(c.x * c.x + c.y * c.y);
    // 26 towards 4 over 2 s: after about one second, about half-way.
    EXPECT_NEAR(radius, 15.0f, 1.5f);
}

TEST_F(ParticleSystemTest, MakesSystemsFromFilesWithNamedOrEmbeddedPictures) {
    test_support::TempFolder folder{"engine-particles"};
    const std::string dotPath = folder / "fx/dot.png";
    folder.write("fx/dot.png", "");
    ASSERT_TRUE(softDot(8).savePNG(dotPath));
    // The file names the picture without the fx folder, so the name has to be looked up beside the
    // particle file.
    const std::string named = folder.write(
        "fx/named.plist", particleFile(with(fountainKeys(), "textureFileName", "<string>dot.png</string>")));
    // Gives a picture name that does not exist together with embedded data. The embedded dot is 4
    // wide and the named one 8, so the width tells which was used.
    const std::string embedded = folder.write(
        "fx/embedded.plist",
        particleFile(with(with(fountainKeys(), "textureFileName", "<string>missing.png</string>"), "textureImageData",
                          "<string>" + embeddedPicture(softDot(4), true) + "</string>")));
    const std::string bare = folder.write("fx/bare.plist", particleFile(fountainKeys()));
    // Cut off after 300 characters, in the middle of the dictionary and without its closing tags.
    const std::string damaged = folder.write("fx/damaged.plist", particleFile(fountainKeys()).substr(0, 300));

    ParticleSystem* fromName = ParticleSystem::create(named);
    ASSERT_NE(fromName, nullptr);
    ASSERT_NE(fromName->getTexture(), nullptr);
    EXPECT_EQ(fromName->getTexture()->getPixelsWide(), 8);

    // Recording starts after the first load, so the messages found below come from the files that
    // follow.
    engine::LogRecorder log;
    ParticleSystem* fromData = ParticleSystem::create(embedded);
    ASSERT_NE(fromData, nullptr);
    ASSERT_NE(fromData->getTexture(), nullptr);
    EXPECT_EQ(fromData->getTexture()->getPixelsWide(), 4);

    // A missing picture is only reported; the system is still made, with a null texture.
    ParticleSystem* plain = ParticleSystem::create(bare);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("has no picture"));

    // A damaged file and an absent one both give null, and the log tells the two apart.
    EXPECT_EQ(ParticleSystem::create(damaged), nullptr);
    EXPECT_TRUE(log.contains("damaged.plist refused"));
    EXPECT_EQ(ParticleSystem::create(folder / "fx/none.plist"), nullptr);
    EXPECT_TRUE(log.contains("cannot read"));
}

}  // namespace

namespace {

TEST(ParticlePresetsTest, TheSunGlowsAdditivelyForEver) {
    // This config comes from code and not from a file, and no texture is needed to count
    // particles.
    engine::ParticleSystem* sun = engine::ParticleSystem::createWithConfig(engine::sunParticleConfig(), nullptr);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->getBlendFunc(), engine::kBlendAdditive);
    // 300 frames are ten seconds, after which a system without an end must still be emitting.
    for (int i = 0; i < 300; ++i) sun->update(1.0f / 30.0f);
    EXPECT_TRUE(sun->isActive());
    EXPECT_GT(sun->getParticleCount(), 200u);
    EXPECT_LE(sun->getParticleCount(), 350u);
    // Counts outside the range are pulled to its ends: 0 becomes 1, and 1048576 becomes the
    // maximum.
    EXPECT_EQ(engine::sunParticleConfig(0).maxParticles, 1);
    EXPECT_EQ(engine::sunParticleConfig(1 << 20).maxParticles, engine::ParticleConfig::kMaxParticles);
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace

namespace {

TEST(ParticleSceneTest, ARunningSystemUpdatesWithTheDirectorAndRemovesItselfWhenDone) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    // The short duration leaves time to see particles first and the removal afterwards.
    std::vector<Key> keys = with(fountainKeys(), "duration", real(0.3));
    // The lambda is called on the spot, so the parsing variables are gone before the system is
    // used. The config is passed with no texture.
    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(
        [&] {
            const std::string text = particleFile(keys);
            engine::PlistValue root;
            std::string error;
            engine::ParticleConfig c;
            engine::PlistReader::parse(text.data(), text.size(), root, error);
            engine::ParticleConfig::fromPlist(root, c, error);
            return c;
        }(),
        nullptr);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // From here the director's loop brings the updates; the test no longer calls update on the
    // system itself.
    director->runWithScene(scene);
    // Six frames are 0.2 s, still inside the duration of 0.3 s, so particles must be present.
    for (int i = 0; i < 6; ++i) director->mainLoop(1.0f / 30.0f);
    EXPECT_GT(system->getParticleCount(), 0u);
    // The last particle is gone by about 0.3 + 1.2 = 1.5 s, and 60 frames give two seconds. Only
    // the scene is asked from here on, because the system may be destroyed once its parent lets go
    // of it.
    for (int i = 0; i < 60 && scene->getChildrenCount() > 0; ++i) director->mainLoop(1.0f / 30.0f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The director is a shared instance, so it is torn down to keep this scene out of later tests.
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
