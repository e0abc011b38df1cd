#pragma once

#include <map>
#include <string>

#include "engine/plist/PlistValue.h"

namespace engine {

class Animation;
class SpriteFrameCache;

// Named frame animations (retained), added by code or read from animation property lists:
//   "animations": name -> animation dictionary;
//   "properties" (optional): "format" 1 or 2 (1 when absent) and "spritesheets" (sheet files loaded into
//   the sprite frame cache first).
// Format 1 animations: "frames" (array of sprite frame names), "delay" (seconds a frame).
// Format 2 animations: "frames" (array of dictionaries: "spriteframe", "delayUnits", "notification"),
//   "delayPerUnit", "loops", "restoreOriginalFrame".
// A file is checked whole before anything is added: a value of the wrong kind refuses it with a log line.
// A frame name the sprite frame cache does not know is skipped with a log line; an animation left without
// frames is not added.
//
// One process-wide instance (getInstance); it finds frames in SpriteFrameCache::getInstance(). Main
// thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Deletes the instance and releases its animations.
    static void destroyInstance();

    ~AnimationCache();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Stores `animation` under `name`, replacing what was there (null: nothing).
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

    // False (nothing added) when the file cannot be read or is refused.
    bool addAnimationsWithFile(const std::string& path);
    bool addAnimationsWithDictionary(const PlistValue& dictionary);

private:
    AnimationCache() = default;

    std::map<std::string, Animation*> animations_;  // retained
};

}  // namespace engine
