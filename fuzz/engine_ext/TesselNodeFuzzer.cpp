// Builds a frame-part sprite node on arbitrary sprite data (its images all pointed at one small picture)
// and plays every animation of it, mirrored and not, with streak copies, drawing each step: parts the
// data cannot draw must be skipped, never indexed with.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "src/engine_ext/CCSpritePartFrame.h"
#include "src/engine_ext/CCTesselAnimate.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/CCTesselSprite.h"
#include "src/engine_ext/TesselSpriteInfo.h"

namespace {

void quiet(void*, const char*) {}

// The node made straight on loaded data, without the sprite data manager of a running library.
class FuzzSprite : public CCTesselSprite {};

// The folder is made once, on the first call, and its name holds the process id so that fuzzers
// running side by side do not share it. The subfolder "n" and the picture "a.png" match the sprite
// name and the file names that the entry point sets.
const std::string& Root() {
    static const std::string root = [] {
        const std::string folder = "/tmp/tessel-node-fuzz-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "animations/n");
        engine::Image picture(16, 16, engine::Color4B(200, 40, 40, 255));
        picture.savePNG(folder + "animations/n/a.png");
        return folder;
    }();
    return root;
}

void Play(CCTesselSprite* sprite, engine::Node* root, engine::DrawList& list) {
    const TesselSpriteInfo* info = sprite->GetSpriteInfo();
    for (const auto& anim : info->animations) {
        if (!anim->name) continue;
        sprite->InitAnim(anim->name->c_str());
        // The key joins sprite name, hue and animation name with dots, so sprite "n" with hue 90
        // and animation "walk" gives "n.90.walk". The lookup comes after InitAnim, and a null
        // result skips the animation.
        const std::string key = info->name + "." + std::to_string(sprite->GetHue()) + "." + *anim->name;
        CCTesselAnimation* animation = CCTesselAnimationCache::sharedAnimationCache()->animationByName(key.c_str());
        if (animation == nullptr) continue;
        CCTesselAnimate* action = CCTesselAnimate::actionWithAnimation(animation, true, 1.0f);
        action->startWithTarget(sprite);
        const int handle = sprite->AddMotionStreak();
        for (int step = 0; step < 8; ++step) {
            action->step(0.1f);
            // Over the eight steps the second argument falls from 1.0 to 0.3 and the vector's x
            // goes from 0 to -21.
            sprite->UpdateMotionStreak(handle, 1.0f - 0.1f * step, engine::Vec2(-3.0f * step, 1.0f));
            list.beginFrame();
            root->visit(&list, engine::AffineTransform::identity());
            list.endFrame();
        }
        action->stop();
        sprite->RemoveMotionStreak(handle);
        // The flip changes only after an animation that was played, so played animations alternate
        // between mirrored and not; skipped ones leave it alone.
        sprite->setAllFlipX(!sprite->isAllFlipX());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    const std::string& root = Root();
    engine::FileUtils::getInstance()->setSearchPaths({root});
    // Declared outside the pool's block because the sprites are built on its address: it must
    // outlive them.
    TesselSpriteInfo info;
    info.name = "n";
    info.LoadFromBFile(reinterpret_cast<const char*>(data), size);
    // Every image of the data is the one picture there is.
    for (auto& image : info.images) std::strcpy(image.second->fileName, "a.png");

    engine::SoftwareRenderer renderer;
    renderer.configure(64, 64, 1.0f, 1.0f, 0.0f, 0.0f);
    engine::DrawList list;
    list.setBackend(&renderer);
    {
        engine::AutoreleasePool pool;
        engine::Node* parent = engine::Node::create();
        CCTesselSprite::SetBatchParent(parent);
        // Two rounds build the same data with different arguments: false and 0 first, then true
        // and 90.
        for (int batch = 0; batch <= 1; ++batch) {
            FuzzSprite* sprite = new FuzzSprite();
            if (sprite == nullptr) continue;
            if (!sprite->Build(&info, batch == 1, 0, batch ? 90 : 0)) {
                // The sprite is not in the pool yet, so its first reference is given up by hand.
                // After a successful build autorelease does that instead; doing both would release
                // it twice.
                sprite->release();
                continue;
            }
            sprite->autorelease();
            sprite->setPosition(engine::Vec2(32.0f, 32.0f));
            parent->addChild(sprite);
            Play(sprite, parent, list);
            sprite->Clean();
        }
        pool.clear();
    }
    // The batch parent is set for the whole class, so it is reset before the next input could meet
    // a node that went with this pool.
    CCTesselSprite::SetBatchParent(nullptr);
    // Every input uses the sprite name "n", so animations left in the cache could answer to the
    // next input's keys.
    CCTesselAnimationCache::purgeSharedAnimationCache();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    return 0;
}
