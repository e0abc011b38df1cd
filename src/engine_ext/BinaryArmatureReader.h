#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/armature/ArmatureFileContents.h"

class FastBitReader;

namespace engine {
class ArmatureDataManager;
}

// Reads the binary armature files (".barmature") into the armature data model: armature records,
// animation records, texture records and, when sheets are read with the data, the sprite sheet names
// (an empty name ends that list). Every number is the shared bit coding (BitReader.h).
//
// Each read keeps its own data version (0.3 until the first armature record, then the last armature's),
// so files read at once on two threads never mix versions. A file cut short, or a count larger than
// what is left of the data could hold, fails the whole read: nothing is returned, and nothing is
// allocated for the lying count.
class BinaryArmatureReader {
public:
    struct Options {
        bool withSpriteSheets = true;
        engine::ArmatureReadOptions read;
    };

    static bool Read(const unsigned char* data, size_t size, const Options& options, engine::ArmatureFileContents& out);
    // Reads the whole file `filePath` held in memory (particle files named relative to its folder) and
    // registers every armature, animation and texture record with `manager` under its name, as coming
    // from that file. The sprite sheet names found are handed back as written. Nothing is registered
    // when the read fails.
    static bool AddDataFromBFile(const unsigned char* data, size_t size, const std::string& filePath, Options options,
                                 engine::ArmatureDataManager& manager, std::vector<std::string>& sheetNames);

private:
    BinaryArmatureReader(FastBitReader& reader, const Options& options) : reader_(reader), options_(options) {}

    // Record readers: each reads one record at the reader's position; false when the data ends first.
    bool decodeArmature(engine::ArmatureData& armature);
    bool decodeBone(engine::BoneData& bone);
    bool decodeBoneDisplay(engine::DisplayData& display);
    bool decodeAnimation(engine::AnimationData& animation);
    bool decodeMovement(engine::MovementData& movement);
    bool decodeMovementBone(engine::MovementBoneData& bone);
    bool decodeFrame(engine::FrameData& frame);
    bool decodeTexture(engine::TextureData& texture);
    bool decodeContour(engine::ContourData& contour);
    bool decodeNode(engine::BaseData& node);
    // A count that the rest of the data can hold, at `minBytes` bytes a record at least.
    bool decodeCount(size_t minBytes, int& count);
    bool decodeFile(engine::ArmatureFileContents& out);

    FastBitReader& reader_;
    const Options& options_;
    float version_ = 0.0f;
};
