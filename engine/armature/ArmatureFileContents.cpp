/*
 * Compares the contents of two armature files record by record and builds the paths that belong to
 * a file.
 */
#include "engine/armature/ArmatureFileContents.h"

namespace engine {

namespace {

// Comparing the vectors directly would compare addresses, so the pointed-to records are compared,
// in order. The size check keeps b[i] in range; no pointer may be null.
template <typename T>
bool sameRecords(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i])) return false;
    return true;
}

}  // namespace

bool ArmatureFileContents::operator==(const ArmatureFileContents& o) const {
    return sameRecords(armatures, o.armatures) && sameRecords(animations, o.animations) &&
           sameRecords(textures, o.textures) && spriteSheets == o.spriteSheets;
}

std::string armatureSheetPath(const std::string& folder, const std::string& sheetName, const std::string& extension) {
    size_t dot = sheetName.rfind('.');
    return folder + (dot == std::string::npos ? sheetName : sheetName.substr(0, dot)) + extension;
}

std::string armatureFileFolder(const std::string& path) {
    // "armatures/hero.json" gives "armatures/".
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
