#pragma once

#include <map>
#include <string>

class CCTesselAnimation;

// The frame-part animations by key ("data name.hue.animation name"), retained. One process-wide
// instance, made on first use and dropped by purgeSharedAnimationCache. Main thread only.
class CCTesselAnimationCache {
public:
    static CCTesselAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    ~CCTesselAnimationCache();
    CCTesselAnimationCache(const CCTesselAnimationCache&) = delete;
    CCTesselAnimationCache& operator=(const CCTesselAnimationCache&) = delete;

    // Stores under the key, replacing what was there (null animation or key: nothing).
    void addAnimation(CCTesselAnimation* animation, const char* key);
    CCTesselAnimation* animationByName(const char* key) const;
    void removeAnimationByName(const char* key);
    // Drops every animation that only the cache still holds.
    void purgeCachedData();
    size_t GetCount() const { return m_animations.size(); }

private:
    CCTesselAnimationCache() = default;

    std::map<std::string, CCTesselAnimation*> m_animations;  // retained
};
