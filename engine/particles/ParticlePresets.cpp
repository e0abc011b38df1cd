/*
 * Builds a configuration in code instead of from a file, so the limits and derived values that
 * fromPlist would supply are set here.
 */
#include "engine/particles/ParticlePresets.h"

#include <algorithm>

namespace engine {

ParticleConfig sunParticleConfig(int maxParticles) {
    ParticleConfig c;
    c.maxParticles = std::min(ParticleConfig::kMaxParticles, std::max(1, maxParticles));
    c.duration = -1.0f;
    c.emitterType = ParticleConfig::EmitterType::Gravity;
    c.angle = 90.0f;
    c.angleVariance = 360.0f;
    c.speed = 20.0f;
    c.speedVariance = 5.0f;
    c.life = 1.0f;
    c.lifeVariance = 0.5f;
    // Follows the clamped count: 350 particles living 1 second give 350 a second.
    c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    c.startSize = 30.0f;
    c.startSizeVariance = 10.0f;
    c.endSize = -1.0f;
    c.startColor = ParticleColor{0.76f, 0.25f, 0.12f, 1.0f};
    c.endColor = ParticleColor{0.0f, 0.0f, 0.0f, 1.0f};
    c.blendSource = 0x302;  // additive
    c.blendDestination = 1;
    return c;
}

}  // namespace engine
