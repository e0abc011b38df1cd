#pragma once

#include "engine/particles/ParticleConfig.h"

namespace engine {

// Ready-made configurations for effects that come with no particle file.

// A sun-like glow: warm particles drifting slowly out of the centre in every direction, blended
// additively, emitting for ever. Give the system a soft round texture.
ParticleConfig sunParticleConfig(int maxParticles = 350);

}  // namespace engine
