#pragma once

#include <cstdint>

namespace engine {

// The random numbers of one particle system (xorshift32): the same seed gives the same particles on
// every machine and compiler, so systems are reproducible frame by frame.
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint32_t seed = 1) { seed_(seed); }
    void seed(std::uint32_t seed) { seed_(seed); }
    // Uniform in [-1, 1].
    float minusOneToOne() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    void seed_(std::uint32_t seed) { state_ = seed != 0 ? seed : 0x9e3779b9u; }
    std::uint32_t state_;
};

}  // namespace engine
