#pragma once

namespace engine {
class SpriteBatchNode;
}

// Sprite batches of hue-shifted textures.
class HueSpriteBatch {
public:
    // An engine sprite batch (autoreleased) whose texture is HueTextureCache::addImageUseHSL's for the path
    // and hue; null when the texture cannot be loaded.
    static engine::SpriteBatchNode* createUseHsl(const char* path, int hue, int saturation, int lightness,
                                                 unsigned int capacity);
};
