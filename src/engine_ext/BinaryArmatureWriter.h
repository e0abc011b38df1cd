#pragma once

#include <vector>

#include "engine/armature/ArmatureFileContents.h"

// Writes armature file contents as a binary armature file that BinaryArmatureReader reads back to equal
// contents (floats keep five decimals, the format's precision). The sheet list is always written. Key
// frames of data older than version 0.3 are written as durations, without the copy of the last frame
// that reading such data appends. For the tools.
class BinaryArmatureWriter {
public:
    static std::vector<unsigned char> Write(const engine::ArmatureFileContents& contents);
};
