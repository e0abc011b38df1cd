// Loads arbitrary bytes as a sprite sheet into a sprite frame cache over a small texture, then draws a
// sprite of every frame it accepted, so a frame that slips past the checks reads outside the texels here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/plist/PlistReader.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace {

void quiet(void*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    engine::PlistValue sheet;
    std::string error;
    if (!engine::PlistReader::parse(reinterpret_cast<const char*>(data), size, sheet, error)) return 0;
    engine::Texture2D* texture =
        engine::Texture2D::createWithImage(engine::Image(32, 32, engine::Color4B(9, 9, 9, 255)));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithDictionary(sheet, texture, "H7", false)) {
        engine::SoftwareRenderer renderer;
        renderer.configure(16, 16, 1.0f, 1.0f, 0.0f, 0.0f);
        engine::DrawList list;
        list.setBackend(&renderer);
        list.beginFrame();
        for (const engine::PlistValue::Entry& entry : sheet.find("frames")->asDictionary()) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry.first + "H7");
            if (!sprite) continue;
            sprite->setPosition(8, 8);
            sprite->setFlippedX(true);
            sprite->visit(&list, engine::AffineTransform::identity());
        }
        list.endFrame();
        cache->removeUnusedSpriteFramesFromDictionary(sheet, "H7");
    }
    engine::SpriteFrameCache::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
    return 0;
}
