#pragma once

#include <string>

// Names of hue-shifted textures and frames. A texture loaded with a hue h other than 0 is cached under
// its full path followed by "H" and h ("a/b.png" with 30 -> "a/b.pngH30"); frames cut from it carry the
// same suffix after their names. h = 0 gives the plain names.
std::string HueSuffix(int hue);
std::string HueKey(const std::string& name, int hue);

// The ".wdp" form of a texture request: the last three characters are lower-cased (names longer than
// three), then everything from the last ".png" on becomes ".wdp" ("a/b.PNG" -> "a/b.wdp", and also
// "a/b.png.bak" -> "a/b.wdp"); a name without ".png" is kept.
std::string WdpTexturePath(const std::string& path);

// The name a texture request is served from: its ".wdp" form while g_bIsUseBTexture is set.
std::string ServedTexturePath(const std::string& path);
