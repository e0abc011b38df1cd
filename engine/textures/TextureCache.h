#pragma once

#include <map>
#include <string>

#include "engine/image/Image.h"

namespace engine {

class Texture2D;

// The loaded textures, each kept (retained) under a key: for a picture file, the full path the file
// utilities resolve its name to, so every name of one file shares one texture. Files are read through
// the file utilities (and so from the library's packs) and decoded as PNG.
//
// One process-wide instance (getInstance). Loading variants (other keys, pictures changed after
// decoding) derive from it and store their textures through cacheTexture. Main thread only.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Deletes the instance and releases its textures (tests start over with a fresh one).
    static void destroyInstance();

    virtual ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file, loaded on first use. Null, with a log line, when the file cannot be
    // read or decoded; nothing is cached then.
    virtual Texture2D* addImage(const std::string& path);
    // The texture stored under `key`, or null.
    Texture2D* getTextureForKey(const std::string& key) const;

protected:
    TextureCache() = default;
    // Makes a texture of `image` and stores it under `key`, replacing what was there; null for an
    // empty image.
    Texture2D* cacheTexture(const std::string& key, Image image);

private:
    std::map<std::string, Texture2D*> textures_;  // retained
};

}  // namespace engine
