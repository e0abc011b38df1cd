/*
 * Keeps one reference to an animation for each key it is stored under, so animations outlive the
 * sprites that made them. Lookups hand out the stored pointer without adding a reference.
 */
#include "src/engine_ext/CCTesselAnimationCache.h"

#include "src/engine_ext/CCTesselAnimation.h"

namespace {

CCTesselAnimationCache* g_sharedCache = nullptr;

}  // namespace

CCTesselAnimationCache* CCTesselAnimationCache::sharedAnimationCache() {
    if (g_sharedCache == nullptr) g_sharedCache = new CCTesselAnimationCache();
    return g_sharedCache;
}

void CCTesselAnimationCache::purgeSharedAnimationCache() {
    delete g_sharedCache;
    // Cleared so that the next sharedAnimationCache call makes a new, empty cache.
    g_sharedCache = nullptr;
}

CCTesselAnimationCache::~CCTesselAnimationCache() {
    for (auto& entry : m_animations) entry.second->release();
}

void CCTesselAnimationCache::addAnimation(CCTesselAnimation* animation, const char* key) {
    if (animation == nullptr || key == nullptr) return;
    // Retained before the old entry is released, so storing the same animation again under its key
    // cannot destroy it.
    animation->retain();
    // A new key gets a null slot here, hence the check before the release.
    CCTesselAnimation*& slot = m_animations[key];
    if (slot != nullptr) slot->release();
    slot = animation;
}

CCTesselAnimation* CCTesselAnimationCache::animationByName(const char* key) const {
    if (key == nullptr) return nullptr;
    const auto found = m_animations.find(key);
    return found == m_animations.end() ? nullptr : found->second;
}

void CCTesselAnimationCache::removeAnimationByName(const char* key) {
    if (key == nullptr) return;
    const auto found = m_animations.find(key);
    if (found == m_animations.end()) return;
    found->second->release();
    m_animations.erase(found);
}

void CCTesselAnimationCache::purgeCachedData() {
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        // A count of 1 is the cache's own reference. An animation stored under two keys counts 2
        // and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_animations.erase(it);
        } else {
            ++it;
        }
    }
}
