#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/DrawContext.h"
#include "engine/plist/PlistValue.h"

namespace engine {

// A colour with float channels 0..1, as particle files keep them.
struct ParticleColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Everything a property-list particle file says, read from its root dictionary. Keys (numbers are
// integers or reals; a missing key keeps the default shown):
//   maxParticles (required, 1..kMaxParticles)      duration (-1: emits for ever)
//   emitterType (0 gravity, 1 radius)              emissionRate (default maxParticles / particleLifespan)
//   angle, angleVariance (degrees, 0 = right)      particleLifespan, particleLifespanVariance (seconds)
//   sourcePositionx, sourcePositiony (the node's position when made)
//   sourcePositionVariancex, sourcePositionVariancey (spread of the birth point)
//   startColorRed/Green/Blue/Alpha, startColorVarianceRed/Green/Blue/Alpha (0..1)
//   finishColorRed/Green/Blue/Alpha, finishColorVarianceRed/Green/Blue/Alpha (0..1)
//   startParticleSize, startParticleSizeVariance, finishParticleSize (-1: the start size),
//   finishParticleSizeVariance (pixels)
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance (degrees, clockwise)
//   blendFuncSource, blendFuncDestination (the usual GL factor numbers: 0, 1, 0x300..0x307;
//       default 0x302 / 0x303; blendAdditive true means 0x302 / 1)
//   gravity emitters: gravityx, gravityy, speed, speedVariance, radialAcceleration,
//       radialAccelVariance, tangentialAcceleration, tangentialAccelVariance, rotationIsDir (bool)
//   radius emitters: maxRadius, maxRadiusVariance, minRadius, minRadiusVariance, rotatePerSecond,
//       rotatePerSecondVariance
//   textureFileName (a picture, relative to the file's folder), textureImageData (Base64 of the
//       picture, gzip- or zlib-compressed or plain)
//   configName, yCoordFlipped: read, no effect on drawing.
// A file that is no dictionary, lacks maxParticles, has a key of the wrong kind, a number that is not
// finite, a count out of range, an unknown emitter type or blend factor, or embedded picture data that
// does not decode, is refused as a whole.
struct ParticleConfig {
    static constexpr int kMaxParticles = 10000;
    // Inflated embedded pictures larger than this are refused.
    static constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

    enum class EmitterType { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1.0f;
    EmitterType emitterType = EmitterType::Gravity;
    float emissionRate = 0.0f;
    float angle = 0.0f;
    float angleVariance = 0.0f;
    float life = 0.0f;
    float lifeVariance = 0.0f;
    Vec2 sourcePosition;
    Vec2 positionVariance;
    ParticleColor startColor;
    ParticleColor startColorVariance;
    ParticleColor endColor;
    ParticleColor endColorVariance;
    float startSize = 0.0f;
    float startSizeVariance = 0.0f;
    float endSize = -1.0f;
    float endSizeVariance = 0.0f;
    float startSpin = 0.0f;
    float startSpinVariance = 0.0f;
    float endSpin = 0.0f;
    float endSpinVariance = 0.0f;
    int blendSource = 0x302;
    int blendDestination = 0x303;

    // Gravity emitters.
    Vec2 gravity;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    float radialAccel = 0.0f;
    float radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f;
    float tangentialAccelVariance = 0.0f;
    bool rotationIsDir = false;

    // Radius emitters.
    float startRadius = 0.0f;
    float startRadiusVariance = 0.0f;
    float endRadius = 0.0f;
    float endRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVariance = 0.0f;

    std::string textureFileName;
    // The embedded picture, inflated (a PNG or another picture the decoder knows); empty when none.
    std::vector<unsigned char> textureImageBytes;
    std::string configName;
    bool yCoordFlipped = false;

    // Reads `root`. True with every field set; false with a one-line reason in `error` and `out` as it was.
    static bool fromPlist(const PlistValue& root, ParticleConfig& out, std::string& error);

    // The blend the file's two factors make; false when either is no known factor.
    static bool blendFuncFor(int source, int destination, BlendFunc& out);
};

}  // namespace engine
