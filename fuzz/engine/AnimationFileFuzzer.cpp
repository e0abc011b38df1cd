// Reads arbitrary bytes as an animation file into an animation cache whose frame cache knows two frames,
// then walks the animations it accepted. Sheets the file names are not on disk, so they fail to load.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/plist/PlistReader.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace {

void quiet(void*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    engine::PlistValue file;
    std::string error;
    if (!engine::PlistReader::parse(reinterpret_cast<const char*>(data), size, file, error)) return 0;
    // The 8 by 8 picture is just large enough for the two 4 by 4 frame rectangles below, one
    // ending at (4, 4) and the other at (8, 8).
    engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(8, 8, engine::Color4B(1, 2, 3, 255)));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 4, 4)), "arrow.png");
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(4, 4, 4, 4)), "arrow_rot.png");
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    if (animations->addAnimationsWithDictionary(file)) {
        if (const engine::PlistValue* named = file.find("animations")) {
            for (const engine::PlistValue::Entry& entry : named->asDictionary()) {
                // An entry under "animations" need not have become an animation, so the lookup by
                // its name can give null and is skipped.
                engine::Animation* animation = animations->getAnimation(entry.first);
                if (!animation) continue;
                // The sprite frame is used without a null check, so an accepted animation holding
                // a frame without one would crash here.
                for (const engine::AnimationFrame* frame : animation->getFrames())
                    (void)frame->getSpriteFrame()->getRect();
                (void)animation->clone()->getDuration();
            }
        }
    }
    // The caches are shared by the whole process. Destroying them keeps one input's animations and
    // frames from being found by the next, and the pool is cleared last, once the caches no longer
    // refer to its objects.
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
    return 0;
}
