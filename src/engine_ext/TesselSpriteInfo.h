#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class FastBitReader;
struct TesselSpriteInfo;

// One texture file of a frame-part sprite.
struct TesselImageInfo {
    static constexpr size_t kFileNameSize = 32;  // at most 31 bytes are kept

    int id = 0;
    int transparentColor = 0;  // the colour key, kept as read
    char fileName[kFileNameSize] = "";

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One rectangle of an image, in pixels with y downward.
struct TesselModuleInfo {
    int id = 0;
    int imageIndex = 0;  // position in the sprite's texture list, not an image id
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<std::string> name;  // null when the module has none

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One module placed in a frame: its top-left corner from the frame origin, y downward.
struct TesselFramePartInfo {
    static constexpr int kFlipX = 2;
    static constexpr int kFlipY = 4;

    int moduleId = 0;
    int x = 0;
    int y = 0;
    int flags = 0;
    const TesselModuleInfo* module = nullptr;  // resolved at load time

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One frame: its parts in drawing order; a name is an event raised when the frame is shown.
struct TesselFrameInfo {
    int id = 0;
    std::unique_ptr<std::string> name;
    std::vector<TesselFramePartInfo> parts;  // filled once when the frame is read, so pointers into it hold

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One step of an animation: a frame, an offset added to all its parts, and a duration in ticks.
struct TesselAnimFrameInfo {
    int x = 0;
    int y = 0;
    int duration = 0;
    const TesselFrameInfo* frame = nullptr;  // resolved at load time

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One animation, found by name.
struct TesselAnimInfo {
    std::unique_ptr<std::string> name;
    std::vector<TesselAnimFrameInfo> steps;

    bool LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner);
};

// One sprite data set: images, modules, frames and animations, owned here.
struct TesselSpriteInfo {
    static constexpr int kBatchLayers = 10;

    std::string name;                                         // the name it was requested by
    std::vector<std::unique_ptr<TesselAnimInfo>> animations;  // in file order
    std::map<int, std::unique_ptr<TesselFrameInfo>> frames;
    std::map<int, std::unique_ptr<TesselModuleInfo>> modules;
    std::map<int, std::unique_ptr<TesselImageInfo>> images;  // the texture list, in ascending id order
    int partCapacity = 0;                                    // the most parts of one frame
    int batchLayer = 0;                                      // which shared batch layer (0..9) the node draws into

    // Reads a whole binary sprite file. Records go into their tables as they are read (a later record
    // replaces one with the same id); a record cut by the end of the data, or otherwise damaged, is
    // dropped and reading stops, keeping the records before it. False then, with the record's kind in
    // `failedRecord`.
    bool LoadFromBFile(const char* data, unsigned long length, std::string* failedRecord = nullptr);

    const TesselAnimInfo* FindAnimation(const std::string& animName) const;
    // The module or frame of an id; an id not present takes the entry of the smallest id; null when the
    // table is empty.
    const TesselModuleInfo* ResolveModule(int id) const;
    const TesselFrameInfo* ResolveFrame(int id) const;
    // Keeps the part capacity at least the largest frame.
    void NoteFrameParts(size_t count);

private:
    bool ReadRecords(const char* data, unsigned long length, std::string* failedRecord);

    // While a binary file is read: the records by id, so that references resolve without walking the
    // tables.
    struct LoadIndex;
    LoadIndex* loading = nullptr;
};
