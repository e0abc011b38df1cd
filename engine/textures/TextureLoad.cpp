/*
 * Loads one picture in three steps, reading the file, decoding it and applying the optional
 * transform, and logs which step failed.
 */
#include "engine/textures/TextureLoad.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

bool readTextureImage(const std::string& file, const ImageTransform& transform, const ImageDecoder& decoder,
                      Image& out) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(file, bytes)) {
        log("texture: cannot read %s", file.c_str());
        return false;
    }
    Image image;
    if (!decoder.decode(bytes.data(), bytes.size(), file, image)) {
        log("texture: %s is not a readable picture", file.c_str());
        return false;
    }
    if (transform && !transform(image)) {
        log("texture: the picture of %s was refused after decoding", file.c_str());
        return false;
    }
    // Assigned only after every step has succeeded, so a failed load leaves the caller's image as
    // it was.
    out = std::move(image);
    return true;
}

}  // namespace engine
