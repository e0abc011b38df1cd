/*
 * Loads named animations from property list dictionaries and keeps them by name.
 * AnimationFileReader first turns the dictionary into plain entries, and only if all of it passes
 * are the sprite sheets loaded and Animation objects made from the entries. A malformed dictionary
 * therefore changes neither this cache nor the sprite frame cache, while a frame name that cannot
 * be resolved costs just that frame. The map owns a reference to each animation.
 */
#include "engine/sprites/AnimationCache.h"

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

namespace {

AnimationCache* s_instance = nullptr;

// One step of an animation, with its sprite frame still a name, since the sheet that holds it may
// not be loaded yet. Format 1 frames keep the defaults for the other two fields.
struct FrameEntry {
    std::string spriteFrame;
    float delayUnits = 1.0f;
    PlistValue userInfo;
};

// The defaults for loops and restoreOriginalFrame apply to every format 1 animation, and to format
// 2 ones that omit those keys.
struct AnimationEntry {
    std::string name;
    std::vector<FrameEntry> frames;
    float delayPerUnit = 0.0f;
    unsigned int loops = 1;
    bool restoreOriginalFrame = false;
};

// Sheets are kept apart from the animations because they are all loaded before the first frame
// lookup.
struct AnimationFile {
    std::vector<std::string> sheets;
    std::vector<AnimationEntry> animations;
};

// Checks one file's dictionary into plain entries; the first fault ends it with a reason.
class AnimationFileReader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader and is written only
    // on failure.
    explicit AnimationFileReader(std::string& error) : error_(error) {}

    // On false, out may already hold sheets and animations read before the fault, so the caller
    // must discard it.
    bool read(const PlistValue& root, AnimationFile& out) {
        if (!root.isDictionary()) return fail("the file is not a dictionary");
        // Format 1 is assumed when "properties" or its "format" is absent.
        int format = 1;
        if (const PlistValue* properties = root.find("properties")) {
            if (!properties->isDictionary()) return fail("\"properties\" is not a dictionary");
            if (const PlistValue* f = properties->find("format")) {
                if (!f->isInteger() || (f->asInteger() != 1 && f->asInteger() != 2))
                    return fail("\"format\" is not 1 or 2");
                format = static_cast<int>(f->asInteger());
            }
            if (const PlistValue* sheets = properties->find("spritesheets")) {
                if (!sheets->isArray()) return fail("\"spritesheets\" is not an array");
                for (const PlistValue& sheet : sheets->asArray()) {
                    if (!sheet.isString()) return fail("\"spritesheets\" holds something that is not a string");
                    out.sheets.push_back(sheet.asString());
                }
            }
        }
        const PlistValue* animations = root.find("animations");
        if (!animations || !animations->isDictionary()) return fail("\"animations\" is missing or not a dictionary");
        for (const PlistValue::Entry& entry : animations->asDictionary()) {
            AnimationEntry animation;
            animation.name = entry.first;
            if (!entry.second.isDictionary()) return fail("animation \"" + entry.first + "\" is not a dictionary");
            const bool ok = format == 1 ? readFormat1(entry.second, animation) : readFormat2(entry.second, animation);
            if (!ok) return false;
            out.animations.push_back(std::move(animation));
        }
        return true;
    }

private:
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }
    bool failIn(const AnimationEntry& animation, const std::string& reason) {
        return fail("animation \"" + animation.name + "\": " + reason);
    }
    // A finite non-negative number, or `fallback` when absent.
    bool seconds(const PlistValue& dict, const char* key, const AnimationEntry& a, float fallback, float& out) {
        const PlistValue* value = dict.find(key);
        out = fallback;
        if (!value) return true;
        const float n = static_cast<float>(value->asNumber());
        // Tested after narrowing to float, so a number too large for a float, which becomes
        // infinite in IEEE arithmetic, is refused along with NaN and negatives. Zero passes.
        if (!value->isNumber() || !std::isfinite(n) || n < 0)
            return failIn(a, std::string("\"") + key + "\" is not a time");
        out = n;
        return true;
    }

    // Frames are bare names, each one delay unit long, so "delay" serves directly as the delay per
    // unit: 5 frames with a delay of 0.2 last 1 second.
    bool readFormat1(const PlistValue& dict, AnimationEntry& a) {
        const PlistValue* frames = dict.find("frames");
        if (!frames || !frames->isArray()) return failIn(a, "\"frames\" is missing or not an array");
        for (const PlistValue& name : frames->asArray()) {
            if (!name.isString()) return failIn(a, "a frame name is not a string");
            FrameEntry frame;
            frame.spriteFrame = name.asString();
            a.frames.push_back(std::move(frame));
        }
        return seconds(dict, "delay", a, 0.0f, a.delayPerUnit);
    }

    // Frames are dictionaries with their own length in units: two frames of 1 and 3 "delayUnits"
    // at a "delayPerUnit" of 0.1 last 0.4 seconds together. Only "spriteframe" is required in a
    // frame.
    bool readFormat2(const PlistValue& dict, AnimationEntry& a) {
        const PlistValue* frames = dict.find("frames");
        if (!frames || !frames->isArray()) return failIn(a, "\"frames\" is missing or not an array");
        for (const PlistValue& item : frames->asArray()) {
            const PlistValue* name = item.find("spriteframe");
            if (!name || !name->isString()) return failIn(a, "a frame has no \"spriteframe\" name");
            FrameEntry frame;
            frame.spriteFrame = name->asString();
            if (!seconds(item, "delayUnits", a, 1.0f, frame.delayUnits)) return false;
            if (const PlistValue* info = item.find("notification")) {
                if (!info->isDictionary()) return failIn(a, "a \"notification\" is not a dictionary");
                frame.userInfo = *info;
            }
            a.frames.push_back(std::move(frame));
        }
        if (!seconds(dict, "delayPerUnit", a, 0.0f, a.delayPerUnit)) return false;
        if (const PlistValue* loops = dict.find("loops")) {
            // The range is checked before the cast, since 4294967296 would wrap to 0 in a 32-bit
            // unsigned int. Zero itself is accepted.
            if (!loops->isInteger() || loops->asInteger() < 0 || loops->asInteger() > UINT_MAX)
                return failIn(a, "\"loops\" is not a count");
            a.loops = static_cast<unsigned int>(loops->asInteger());
        }
        if (const PlistValue* restore = dict.find("restoreOriginalFrame")) {
            if (!restore->isBoolean()) return failIn(a, "\"restoreOriginalFrame\" is not a boolean");
            a.restoreOriginalFrame = restore->asBoolean();
        }
        return true;
    }

    std::string& error_;
};

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_instance) s_instance = new AnimationCache();
    return s_instance;
}

void AnimationCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& entry : animations_) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // For a new name operator[] makes a null slot, so adding and replacing go through the same
    // assignment.
    Animation*& slot = animations_[name];
    assignRetained(slot, animation);
}

// The pointer is borrowed: no reference is taken for the caller, who must retain the animation to
// keep it past its removal or replacement here.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    const auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    const auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

bool AnimationCache::addAnimationsWithFile(const std::string& path) {
    PlistValue dictionary;
    if (!SpriteFrameCache::readSheet(path, dictionary)) return false;
    return addAnimationsWithDictionary(dictionary);
}

// False means the dictionary was refused as a whole. True is returned even if some or all of its
// animations were skipped for lack of frames.
bool AnimationCache::addAnimationsWithDictionary(const PlistValue& dictionary) {
    AnimationFile file;
    std::string error;
    if (!AnimationFileReader(error).read(dictionary, file)) {
        log("AnimationCache: animations refused: %s", error.c_str());
        return false;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Must come before the lookups below, which may need these frames. The result is not checked,
    // so a sheet that adds nothing shows up as missing frames.
    for (const std::string& sheet : file.sheets) frames->addSpriteFramesWithFile(sheet);
    for (const AnimationEntry& entry : file.animations) {
        std::vector<AnimationFrame*> steps;
        for (const FrameEntry& step : entry.frames) {
            SpriteFrame* frame = frames->getSpriteFrameByName(step.spriteFrame);
            if (!frame) {
                log("AnimationCache: animation %s: no sprite frame named %s", entry.name.c_str(),
                    step.spriteFrame.c_str());
                // The animation goes on without this step and gets shorter: with 3 of 4 one-unit
                // frames found, it lasts 3 units.
                continue;
            }
            steps.push_back(AnimationFrame::create(frame, step.delayUnits, step.userInfo));
        }
        if (steps.empty()) {
            log("AnimationCache: animation %s has no frames; not added", entry.name.c_str());
            // An animation cached earlier under the same name stays in place.
            continue;
        }
        // The new animation is autoreleased and retains its steps; the cache takes its own
        // reference in addAnimation.
        Animation* animation = Animation::create(steps, entry.delayPerUnit, entry.loops);
        animation->setRestoreOriginalFrame(entry.restoreOriginalFrame);
        addAnimation(animation, entry.name);
    }
    return true;
}

}  // namespace engine
