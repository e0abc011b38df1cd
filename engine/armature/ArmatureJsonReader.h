#pragma once

#include <cstddef>
#include <string>

#include "engine/armature/ArmatureFileContents.h"

namespace engine {

// Reads the JSON export form of armature files (".ExportJson", ".json"):
//   { "armature_data": [ { "name", "version", "bone_data": [ bone ] } ],
//     "animation_data": [ { "name", "mov_data": [ { "name", "dr", "drTW", "to", "sc", "lp", "twE",
//                            "mov_bone_data": [ { "name", "dl", "frame_data": [ frame ] } ] } ] } ],
//     "texture_data": [ { "name", "width", "height", "pX", "pY", "contour_data": [ { "vertex": [ {"x","y"} ] } ] } ],
//     "config_file_path": [ sheet name ] }
// where a bone and a frame carry the node fields "x", "y", "z", "kX", "kY", "cX", "cY" and optionally
// "color": {"a", "r", "g", "b"}; a bone adds "name", "parent" and "display_data": [ { "displayType",
// "name", "skin_data": [ {"x", "y", "cX", "cY", "kX", "kY"} ], "plist" } ]; a frame adds "twE", "dI",
// "bd", "tweenFrame", "evt" and "fi" (data older than version 0.3: "dr", its duration).
// Fields that are missing or of another kind keep their defaults; keys the model does not hold are
// ignored. Only text that is not a JSON object fails (reason set, `out` left empty).
class ArmatureJsonReader {
public:
    static bool read(const char* text, size_t length, const ArmatureReadOptions& options, ArmatureFileContents& out,
                     std::string& reason);
};

}  // namespace engine
