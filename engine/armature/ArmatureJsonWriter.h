#pragma once

#include <string>

#include "engine/armature/ArmatureFileContents.h"

namespace engine {

// Writes armature file contents in the JSON export form that ArmatureJsonReader reads (same keys), so
// reading the text back gives equal contents. Key frames of data older than version 0.3 are written as
// durations, without the copy of the last frame that reading such data appends. Offsets are written as
// held (not divided by any position scale).
class ArmatureJsonWriter {
public:
    static std::string write(const ArmatureFileContents& contents);
};

}  // namespace engine
