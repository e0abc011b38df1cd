// One frame of a gravity system holding 1000 living particles: its update and the recording of its
// quads into a draw list, timed per frame and reported as a share of the 33.3 ms frame budget at 30
// frames a second (counter x_frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/base/AutoreleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/textures/Texture2D.h"

namespace {

const double kFrameBudget = 1.0 / 30.0;  // seconds

engine::ParticleConfig thousandParticles() {
    engine::ParticleConfig c;
    c.maxParticles = 1000;
    c.life = 2.0f;
    c.lifeVariance = 0.5f;
    c.emissionRate = 1000.0f;  // refills what dies at once
    c.angle = 90.0f;
    c.angleVariance = 40.0f;
    c.speed = 80.0f;
    c.speedVariance = 20.0f;
    c.gravity = engine::Vec2(0.0f, -50.0f);
    c.radialAccel = 3.0f;
    c.tangentialAccel = 4.0f;
    c.startSize = 12.0f;
    c.endSize = 2.0f;
    c.startSpinVariance = 90.0f;
    c.endSpin = 180.0f;
    c.startColor = engine::ParticleColor{1.0f, 0.7f, 0.3f, 1.0f};
    c.endColor = engine::ParticleColor{1.0f, 0.1f, 0.0f, 0.0f};
    c.blendDestination = 1;  // additive
    return c;
}

void BM_ParticleFrame(benchmark::State& state) {
    engine::Texture2D* dot =
        engine::Texture2D::createWithImage(engine::Image(16, 16, engine::Color4B(255, 255, 255, 255)));
    dot->retain();
    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(thousandParticles(), dot);
    system->retain();
    for (int i = 0; i < 90; ++i) system->update(1.0f / 30.0f);  // filled up
    engine::DrawList list;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        system->update(1.0f / 30.0f);
        list.beginFrame();
        system->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(list.getVertices().data());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    state.counters["x_frame"] = total / static_cast<double>(state.iterations()) / kFrameBudget;
    system->release();
    dot->release();
    engine::AutoreleasePool::getCurrent().clear();
}
BENCHMARK(BM_ParticleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
