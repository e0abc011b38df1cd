#pragma once

#include <string>
#include <vector>

#include "engine/armature/BaseData.h"

namespace engine {

// What a bone can show. Sprite: a picture (by frame name) with its own skin transform. Armature: another
// armature by name, hung on the bone. Particle: a particle file (kept by name; drawn as an empty node).
enum class DisplayType { Sprite = 0, Armature = 1, Particle = 2 };

struct DisplayData {
    // As read; types outside the three above are kept and shown as an empty sprite.
    int displayType = static_cast<int>(DisplayType::Sprite);
    std::string displayName;  // picture or armature name
    BaseData skinData;        // sprite displays: offset, scales and skews of the picture on its bone
    std::string plist;        // particle displays: the particle file, relative to the armature file's folder

    bool operator==(const DisplayData& o) const {
        return displayType == o.displayType && displayName == o.displayName && skinData == o.skinData &&
               plist == o.plist;
    }
};

// A bone at rest: its transform relative to its parent bone, its name, its parent's name (empty for a
// root bone) and its displays (display index 0, 1, ... in order).
struct BoneData : BaseData {
    std::string name;
    std::string parentName;
    std::vector<DisplayData> displays;

    bool operator==(const BoneData& o) const {
        return BaseData::operator==(o) && name == o.name && parentName == o.parentName && displays == o.displays;
    }
};

// A bone hierarchy, registered by name with the armature data manager. Bones are kept in file order,
// parents not necessarily first. Records are held through shared pointers (their counts are safe across
// threads, so a loader thread may build them), and every armature made from one keeps it, so replacing
// the registered record does not disturb armatures already made.
struct ArmatureData {
    std::string name;
    float dataVersion = 0.0f;
    std::vector<BoneData> bones;

    // The bone of that name, null when there is none.
    const BoneData* getBoneData(const std::string& boneName) const;
    bool operator==(const ArmatureData& o) const {
        return name == o.name && dataVersion == o.dataVersion && bones == o.bones;
    }
};

}  // namespace engine
