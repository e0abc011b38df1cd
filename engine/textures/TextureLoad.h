#pragma once

#include <functional>
#include <string>

#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"

namespace engine {

class Texture2D;

// Told the texture of a load when it is done (on the main thread); null when it failed.
using TextureCallback = std::function<void(Texture2D*)>;

// Turns a decoded image into the one a texture is made of (colour work on loaded pictures). For
// asynchronous loads it runs on the loader thread, so it may touch nothing but the image and what it
// holds by value. False fails the load.
using ImageTransform = std::function<bool(Image&)>;

// One texture load as its caller chooses it.
struct TextureLoad {
    std::string key;           // where the texture is cached
    std::string file;          // the picture file, read through the file utilities
    ImageTransform transform;  // may be empty
    PixelFormat format = PixelFormat::RGBA8888;
    // Asynchronous loads: when the key was cached meanwhile, that texture stays cached (the waiters
    // still get the loaded one).
    bool keepExisting = false;
};

}  // namespace engine
