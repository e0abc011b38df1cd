/*
 * Builds the cache names of hue-shifted textures and picks the file name a texture is served from.
 */
#include "src/engine_ext/HueKeys.h"

#include <cctype>
#include <cstdio>

#include "src/common/GlobalFlags.h"

std::string HueSuffix(int hue) {
    if (hue == 0) return std::string();
    // The longest result, "H-2147483648", needs 13 bytes with its terminator.
    char suffix[16];
    snprintf(suffix, sizeof suffix, "H%d", hue);
    return suffix;
}

std::string HueKey(const std::string& name, int hue) {
    return name + HueSuffix(hue);
}

std::string WdpTexturePath(const std::string& path) {
    std::string served = path;
    // Without this test a shorter name would make the unsigned start index wrap around.
    if (served.size() > 3) {
        for (size_t i = served.size() - 3; i < served.size(); ++i)
            served[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(served[i])));
    }
    const size_t png = served.rfind(".png");
    if (png != std::string::npos) served.replace(png, std::string::npos, ".wdp");
    return served;
}

std::string ServedTexturePath(const std::string& path) {
    return g_bIsUseBTexture ? WdpTexturePath(path) : path;
}
