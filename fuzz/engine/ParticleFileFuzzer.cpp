// Reads arbitrary bytes as a particle file and, when it is accepted, runs and draws the system a few
// frames, so every field of an accepted file is exercised.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/DrawContext.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleSystem* system =
        engine::ParticleSystem::createWithData(data, size, std::string("/nonexistent/"), std::string("fuzz.plist"));
    if (system != nullptr) {
        engine::DrawContext context;
        for (int i = 0; i < 8; ++i) {
            system->update(1.0f / 30.0f);
            system->draw(&context, engine::AffineTransform::identity());
        }
    }
    engine::AutoreleasePool::getCurrent().clear();
    engine::TextureCache::destroyInstance();
    return 0;
}
