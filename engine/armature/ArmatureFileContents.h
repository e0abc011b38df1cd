#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/AnimationData.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/TextureData.h"

namespace engine {

// Everything one armature file holds, in file order, as a reader leaves it: armatures, animations,
// picture records and the sprite sheets the pictures come from (names as the file writes them). The
// readers of every form fill one of these; the data manager registers it.
struct ArmatureFileContents {
    std::vector<std::shared_ptr<ArmatureData>> armatures;
    std::vector<std::shared_ptr<AnimationData>> animations;
    std::vector<std::shared_ptr<TextureData>> textures;
    std::vector<std::string> spriteSheets;

    bool operator==(const ArmatureFileContents& o) const;
    bool operator!=(const ArmatureFileContents& o) const { return !(*this == o); }
};

// How a file is read: offsets ("x", "y" of bones, key frames and skins) are multiplied by the position
// scale, and particle files are named relative to the armature file's folder (with its trailing "/").
struct ArmatureReadOptions {
    float positionScale = 1.0f;
    std::string fileFolder;
};

// Where a file's sprite sheet lives: `folder` (the armature file's folder, with its trailing "/", or "")
// + the sheet name cut before its last "." + `extension` (".plist" for the sheet, ".png" for its picture).
std::string armatureSheetPath(const std::string& folder, const std::string& sheetName, const std::string& extension);
// The folder part of a path up to and including its last "/", "" when it has none.
std::string armatureFileFolder(const std::string& path);

}  // namespace engine
