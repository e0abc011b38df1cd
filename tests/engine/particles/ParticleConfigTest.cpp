// Reading particle files: every field lands where it belongs, defaults hold for missing keys, and damaged
// files are refused whole.
#include <gtest/gtest.h>

#include "engine/image/ImageDecoder.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/plist/PlistReader.h"
#include "tests/engine/particles/ParticleFixtures.h"

namespace {

using namespace particle_fixtures;
using engine::ParticleConfig;

// Takes a key list the whole way: to text, to a property-list tree, to a config. Either stage can
// fail, and the error text is then that of the stage that refused.
bool read(const std::vector<Key>& keys, ParticleConfig& out, std::string& error) {
    const std::string text = particleFile(keys);
    engine::PlistValue root;
    // A file that does not parse never reaches fromPlist, so the config is not touched.
    if (!engine::PlistReader::parse(text.data(), text.size(), root, error)) return false;
    return ParticleConfig::fromPlist(root, out, error);
}

TEST(ParticleConfigTest, ReadsEveryFieldOfAGravityFile) {
    // The fountain keys leave many fields out, so the loop below adds them. The duration is
    // already there as -1 and is replaced by 2.5 rather than written twice.
    std::vector<Key> keys = fountainKeys();
    for (const Key& extra : std::vector<Key>{{"radialAcceleration", real(5)},
                                             {"radialAccelVariance", real(1)},
                                             {"tangentialAcceleration", real(-6)},
                                             {"tangentialAccelVariance", real(2)},
                                             {"rotationIsDir", "<true/>"},
                                             {"rotationStart", real(10)},
                                             {"rotationStartVariance", real(3)},
                                             {"rotationEnd", real(90)},
                                             {"rotationEndVariance", real(4)},
                                             {"finishParticleSizeVariance", real(1)},
                                             {"startColorVarianceRed", real(0.1)},
                                             {"startColorVarianceAlpha", real(0.2)},
                                             {"finishColorVarianceGreen", real(0.3)},
                                             {"textureFileName", "<string>fire.png</string>"},
                                             {"configName", "<string>fountain</string>"},
                                             {"yCoordFlipped", integer(1)},
                                             {"duration", real(2.5)}}) {
        // The list grows with each round, so the keys end up in the file in this order, after
        // those of the fountain.
        keys = with(keys, extra.first, extra.second);
    }
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(read(keys, c, error)) << error;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Gravity);
    EXPECT_FLOAT_EQ(c.emissionRate, 40.0f);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(c.angle, 90.0f);
    EXPECT_FLOAT_EQ(c.angleVariance, 20.0f);
    EXPECT_FLOAT_EQ(c.speed, 50.0f);
    EXPECT_FLOAT_EQ(c.speedVariance, 10.0f);
    // Stored as written, although this file also sets yCoordFlipped to 1.
    EXPECT_FLOAT_EQ(c.gravity.y, -40.0f);
    EXPECT_FLOAT_EQ(c.life, 1.0f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.2f);
    EXPECT_FLOAT_EQ(c.positionVariance.x, 3.0f);
    EXPECT_FLOAT_EQ(c.startSize, 10.0f);
    EXPECT_FLOAT_EQ(c.startSizeVariance, 2.0f);
    // Names differ between file and config here: the finishParticleSize key fills endSize, and
    // likewise the finish colours fill endColor.
    EXPECT_FLOAT_EQ(c.endSize, 4.0f);
    EXPECT_FLOAT_EQ(c.endSizeVariance, 1.0f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.6f);
    EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.1f);
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0.2f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.2f);
    EXPECT_FLOAT_EQ(c.endColorVariance.g, 0.3f);
    EXPECT_FLOAT_EQ(c.radialAccel, 5.0f);
    EXPECT_FLOAT_EQ(c.radialAccelVariance, 1.0f);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -6.0f);
    EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 2.0f);
    EXPECT_TRUE(c.rotationIsDir);
    // The rotationStart and rotationEnd keys land in the spin fields.
    EXPECT_FLOAT_EQ(c.startSpin, 10.0f);
    EXPECT_FLOAT_EQ(c.startSpinVariance, 3.0f);
    EXPECT_FLOAT_EQ(c.endSpin, 90.0f);
    EXPECT_FLOAT_EQ(c.endSpinVariance, 4.0f);
    // The config keeps the blend factors as the numbers in the file; blendFuncFor turns the pair
    // into the engine's own type below.
    EXPECT_EQ(c.blendSource, 770);
    EXPECT_EQ(c.blendDestination, 1);
    EXPECT_EQ(c.textureFileName, "fire.png");
    EXPECT_EQ(c.configName, "fountain");
    EXPECT_TRUE(c.yCoordFlipped);
    engine::BlendFunc blend;
    ASSERT_TRUE(ParticleConfig::blendFuncFor(c.blendSource, c.blendDestination, blend));
    EXPECT_EQ(blend, engine::kBlendAdditive);
}

TEST(ParticleConfigTest, ReadsARadiusFileAndDefaults) {
    // The spiral keys lack the three values set here, so each one is added at the end of the list.
    std::vector<Key> keys = with(spiralKeys(), "minRadiusVariance", real(1.5));
    keys = with(keys, "rotatePerSecondVariance", real(7));
    keys = with(keys, "emissionRate", real(3));
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(read(keys, c, error)) << error;
    EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Radius);
    // The file's maxRadius is where particles start and minRadius is where they end, hence 26 and
    // then 4.
    EXPECT_FLOAT_EQ(c.startRadius, 26.0f);
    EXPECT_FLOAT_EQ(c.startRadiusVariance, 2.0f);
    EXPECT_FLOAT_EQ(c.endRadius, 4.0f);
    EXPECT_FLOAT_EQ(c.endRadiusVariance, 1.5f);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 90.0f);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 7.0f);
    // Derived from the other keys it would be 24 / 2 = 12, so the 3 proves that a given rate wins.
    EXPECT_FLOAT_EQ(c.emissionRate, 3.0f);  // given, not derived
    // The negative size is passed through as it is, neither clamped nor refused.
    EXPECT_FLOAT_EQ(c.endSize, -1.0f);
    EXPECT_FLOAT_EQ(c.duration, -1.0f);  // missing: for ever

    // A second, fresh config, so that nothing read above can pass for a default.
    ParticleConfig minimal;
    ASSERT_TRUE(read({{"maxParticles", integer(1)}}, minimal, error)) << error;
    // In decimal these are 770 and 771, the same pair that the spiral file spells out.
    EXPECT_EQ(minimal.blendSource, 0x302);
    EXPECT_EQ(minimal.blendDestination, 0x303);
    EXPECT_FLOAT_EQ(minimal.startColor.a, 1.0f);
    EXPECT_FLOAT_EQ(minimal.emissionRate, 0.0f);  // no lifespan: nothing to derive a rate from
    EXPECT_TRUE(minimal.textureImageBytes.empty());
}

TEST(ParticleConfigTest, DecodesEmbeddedPicturesCompressedOrPlain) {
    const engine::Image dot = softDot(8);
    // The file has no key that says which form it holds, so the reader has to find out from the
    // bytes themselves.
    for (bool gzip : {true, false}) {
        std::vector<Key> keys =
            with(fountainKeys(), "textureImageData", "<string>" + embeddedPicture(dot, gzip) + "</string>");
        ParticleConfig c;
        std::string error;
        ASSERT_TRUE(read(keys, c, error)) << error;
        engine::Image decoded;
        // Both forms must end up as bytes that the image decoder accepts.
        ASSERT_TRUE(
            engine::ImageDecoder().decode(c.textureImageBytes.data(), c.textureImageBytes.size(), "dot", decoded));
        EXPECT_EQ(decoded.getWidth(), 8);
        // This pixel lies next to the centre, where the dot's alpha is 209. Neither empty nor
        // full, it shows that real picture content came through.
        EXPECT_EQ(decoded.getPixel(4, 4), dot.getPixel(4, 4));
    }
}

TEST(ParticleConfigTest, RefusesDamagedFilesWhole) {
    // The truncated row below keeps half of this text, rounded down to a multiple of four
    // characters, for example 50 to 48. The Base64 therefore stays well formed and it is the gzip
    // data that breaks off.
    const std::string gz = embeddedPicture(softDot(8), true);
    // Each row changes one thing in a good file, and its reason must occur in the error text, so a
    // refusal for some other cause fails the test. The count of 1e300 fits no integer type, so its
    // range has to be judged before any conversion, which C++ leaves undefined for such values.
    const struct {
        const char* name;
        std::vector<Key> keys;
        const char* reason;
    } cases[] = {
        {"no maxParticles", without(fountainKeys(), "maxParticles"), "maxParticles"},
        {"zero particles", with(fountainKeys(), "maxParticles", integer(0)), "out of range"},
        {"too many particles", with(fountainKeys(), "maxParticles", integer(10001)), "out of range"},
        {"huge count", with(fountainKeys(), "maxParticles", real(1e300)), "out of range"},
        {"number as text", with(fountainKeys(), "speed", "<string>fast</string>"), "speed"},
        {"text as number", with(fountainKeys(), "textureFileName", integer(3)), "textureFileName"},
        {"emitter type", with(fountainKeys(), "emitterType", integer(2)), "emitterType"},
        {"blend factor", with(fountainKeys(), "blendFuncSource", integer(12345)), "blend"},
        {"not base64", with(fountainKeys(), "textureImageData", "<string>!!!!</string>"), "textureImageData"},
        {"truncated gzip",
         with(fountainKeys(), "textureImageData", "<string>" + gz.substr(0, gz.size() / 2 / 4 * 4) + "</string>"),
         "textureImageData"},
    };
    for (const auto& c : cases) {
        ParticleConfig config;
        // A marker that no row uses as its count, so a field written before the refusal would show
        // up.
        config.maxParticles = 77;
        std::string error;
        EXPECT_FALSE(read(c.keys, config, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(config.maxParticles, 77) << c.name << ": a refused file leaves the config as it was";
    }
    // Goes to fromPlist directly, because read always writes a dictionary as the root.
    engine::PlistValue notADict = engine::PlistValue::makeArray();
    ParticleConfig config;
    std::string error;
    EXPECT_FALSE(ParticleConfig::fromPlist(notADict, config, error));
}

}  // namespace
