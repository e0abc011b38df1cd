#pragma once

namespace engine {

class Texture2D;

// Told, on the main thread, when a texture is destroyed (a backend frees what it uploaded for it).
class TextureObserver {
public:
    virtual ~TextureObserver() = default;
    virtual void textureDestroyed(const Texture2D* texture) = 0;
};

}  // namespace engine
