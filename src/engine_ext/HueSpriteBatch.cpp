/*
 * A texture is fetched from the hue-aware cache first and then wrapped in an engine batch node, so
 * a failed fetch gives null before any node is made.
 */
#include "src/engine_ext/HueSpriteBatch.h"

#include "engine/sprites/SpriteBatchNode.h"
#include "src/engine_ext/HueTextureCache.h"

engine::SpriteBatchNode* HueSpriteBatch::createUseHsl(const char* path, int hue, int saturation, int lightness,
                                                      unsigned int capacity) {
    engine::Texture2D* texture = HueTextureCache::getInstance()->addImageUseHSL(path, hue, saturation, lightness);
    return texture ? engine::SpriteBatchNode::createWithTexture(texture, capacity) : nullptr;
}
