#include "engine/image/ImageSize.h"

#include <climits>

#include "engine/base/Log.h"

namespace engine {

bool checkImageSize(unsigned long width, unsigned long height, size_t maxBytes, const std::string& name) {
    if (width == 0 || height == 0) {
        log("image: %s: refused, it is %lux%lu pixels", name.c_str(), width, height);
        return false;
    }
    // Sides beyond INT_MAX cannot be held in an Image; the product is checked by division, so it cannot overflow.
    const unsigned long long limit = maxBytes / 4;
    if (width > INT_MAX || height > INT_MAX || width > limit || height > limit / width) {
        log("image: %s: refused, %lux%lu pixels would take more than the %zu bytes allowed", name.c_str(), width,
            height, maxBytes);
        return false;
    }
    return true;
}

}  // namespace engine
