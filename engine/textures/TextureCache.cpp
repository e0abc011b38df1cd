#include "engine/textures/TextureCache.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {
TextureCache* s_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

TextureCache::~TextureCache() {
    for (auto& entry : textures_) entry.second->release();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string key = files->fullPathForFilename(path);
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    std::vector<unsigned char> bytes;
    if (!files->getFileData(path, bytes)) {
        log("texture: cannot read %s", path.c_str());
        return nullptr;
    }
    Image image;
    if (!image.loadPNG(bytes.data(), bytes.size())) {
        log("texture: %s is not a readable picture", path.c_str());
        return nullptr;
    }
    return cacheTexture(key, std::move(image));
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

Texture2D* TextureCache::cacheTexture(const std::string& key, Image image) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return nullptr;
    Texture2D*& slot = textures_[key];
    assignRetained(slot, texture);
    return texture;
}

}  // namespace engine
