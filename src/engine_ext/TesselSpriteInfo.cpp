/*
 * Reads a binary sprite file into tables that own their records, and turns the ids inside it into
 * direct pointers. The order of the sections matters: modules are complete before frames refer to
 * them, and frames before animation steps do. LoadFromBFile lends the reading pass a temporary
 * index through `loading`; ResolveModule and ResolveFrame try it first and then fall back to the
 * maps. Because records are held by unique_ptr, the resolved pointers stay good while the tables
 * grow.
 */
#include "src/engine_ext/TesselSpriteInfo.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "src/engine_ext/BitReader.h"

namespace {

// An optional name: an empty string means none.
bool LoadName(FastBitReader& reader, std::unique_ptr<std::string>& name) {
    std::string text;
    if (!reader.LoadStringEx(text)) return false;
    name = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
    return true;
}

// A count of records that follow: negative counts none; a count larger than the bytes left cannot be
// real (every record takes at least one byte), so it is a damaged file rather than an allocation.
bool LoadCount(FastBitReader& reader, int& count) {
    if (!reader.LoadInt(count)) return false;
    if (count < 0) count = 0;
    // With 120 bytes left, a count of 500 fails here, before any caller resizes a vector to it.
    return static_cast<size_t>(count) <= reader.GetRemaining();
}

template <class Table>
auto* Resolve(const Table& table, int id) {
    // Both returns are cast to the same pointer type because auto* has to deduce a single type
    // from them.
    if (table.empty()) return static_cast<const typename Table::mapped_type::element_type*>(nullptr);
    auto found = table.find(id);
    return static_cast<const typename Table::mapped_type::element_type*>(
        found != table.end() ? found->second.get() : table.begin()->second.get());
}

}  // namespace

namespace {

// The records of one table by id, built once the table has been read: a direct array when the ids are
// about as many as their range (as the tools write them), else a sorted list searched by halves.
template <class T>
class IdIndex {
public:
    template <class Table>
    void build(const Table& table) {
        if (table.empty()) return;
        // The map is ordered, so its ends give the id range, and long long keeps the difference
        // from overflowing. Ten records with ids 100 to 109 span 9, below 2 * 10 + 64 = 84, and
        // get a direct array of 10 slots. Two records with ids 1 and 5000 span 4999, not below 68,
        // and go to the list.
        const long long first = table.begin()->first, last = table.rbegin()->first;
        if (last - first < 2 * static_cast<long long>(table.size()) + 64) {
            first_ = static_cast<int>(first);
            direct_.assign(static_cast<size_t>(last - first + 1), nullptr);
            for (const auto& entry : table) direct_[static_cast<size_t>(entry.first - first_)] = entry.second.get();
        } else {
            sorted_.reserve(table.size());
            // The map hands out its ids in ascending order, so the list needs no sort before find
            // searches it.
            for (const auto& entry : table) sorted_.emplace_back(entry.first, entry.second.get());
        }
    }

    // The record of `id`, or null when the table has none.
    const T* find(int id) const {
        if (!direct_.empty()) {
            // Widened before subtracting, so an id far from first_ cannot overflow. With first_ =
            // 100, id 105 is slot 5 and id 99 gives -1, hence null. Gaps in the range hold null as
            // well.
            const long long at = static_cast<long long>(id) - first_;
            return at >= 0 && at < static_cast<long long>(direct_.size()) ? direct_[static_cast<size_t>(at)] : nullptr;
        }
        const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), id,
                                            [](const std::pair<int, const T*>& e, int key) { return e.first < key; });
        // lower_bound stops at the first id not below the one asked for, which may be a larger
        // one, so equality is still checked. An index not yet built has both vectors empty and
        // ends here with null.
        return found != sorted_.end() && found->first == id ? found->second : nullptr;
    }

private:
    int first_ = 0;
    std::vector<const T*> direct_;
    std::vector<std::pair<int, const T*>> sorted_;
};

}  // namespace

struct TesselSpriteInfo::LoadIndex {
    IdIndex<TesselModuleInfo> modules;
    IdIndex<TesselFrameInfo> frames;
};

bool TesselImageInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo*) {
    std::string file;
    if (!reader.LoadInt(id) || !reader.LoadInt(transparentColor) || !reader.LoadStringEx(file)) return false;
    // One byte is kept back for the terminator: a name of 40 bytes is cut to 31, and the zero goes
    // to index 31.
    const size_t kept = std::min(file.size(), kFileNameSize - 1);
    std::memcpy(fileName, file.data(), kept);
    fileName[kept] = '\0';
    return true;
}

bool TesselModuleInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo*) {
    return reader.LoadInt(id) && reader.LoadInt(imageIndex) && reader.LoadInt(x) && reader.LoadInt(y) &&
           reader.LoadInt(width) && reader.LoadInt(height) && LoadName(reader, name);
}

bool TesselFramePartInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner) {
    // The module id is written twice: as data, then as the one looked up.
    int lookedUp = 0;
    if (!reader.LoadInt(moduleId) || !reader.LoadInt(x) || !reader.LoadInt(y) || !reader.LoadInt(flags) ||
        !reader.LoadInt(lookedUp))
        return false;
    // The pointer follows the second id, and moduleId keeps the first. It is null when the file
    // has no modules.
    module = owner->ResolveModule(lookedUp);
    return true;
}

bool TesselFrameInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner) {
    int count = 0;
    if (!reader.LoadInt(id) || !LoadName(reader, name) || !LoadCount(reader, count)) return false;
    parts.resize(static_cast<size_t>(count));
    // A part that fails leaves the frame half filled; ReadRecords then discards the whole frame.
    for (TesselFramePartInfo& part : parts)
        if (!part.LoadFromBFile(reader, owner)) return false;
    return true;
}

bool TesselAnimFrameInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner) {
    int frameId = 0;
    if (!reader.LoadInt(x) || !reader.LoadInt(y) || !reader.LoadInt(duration) || !reader.LoadInt(frameId)) return false;
    frame = owner->ResolveFrame(frameId);
    return true;
}

bool TesselAnimInfo::LoadFromBFile(FastBitReader& reader, TesselSpriteInfo* owner) {
    int unusedId = 0;
    int count = 0;
    // The id is read to keep the reader in step but not stored, since animations are looked up by
    // name.
    if (!reader.LoadInt(unusedId) || !LoadName(reader, name) || !LoadCount(reader, count)) return false;
    steps.resize(static_cast<size_t>(count));
    for (TesselAnimFrameInfo& step : steps)
        if (!step.LoadFromBFile(reader, owner)) return false;
    return true;
}

const TesselModuleInfo* TesselSpriteInfo::ResolveModule(int id) const {
    if (loading != nullptr)
        if (const TesselModuleInfo* found = loading->modules.find(id)) return found;
    return Resolve(modules, id);
}

const TesselFrameInfo* TesselSpriteInfo::ResolveFrame(int id) const {
    if (loading != nullptr)
        if (const TesselFrameInfo* found = loading->frames.find(id)) return found;
    return Resolve(frames, id);
}

const TesselAnimInfo* TesselSpriteInfo::FindAnimation(const std::string& animName) const {
    for (const auto& anim : animations)
        if (anim->name && *anim->name == animName) return anim.get();
    return nullptr;
}

void TesselSpriteInfo::NoteFrameParts(size_t count) {
    partCapacity = std::max(partCapacity, static_cast<int>(count));
}

bool TesselSpriteInfo::LoadFromBFile(const char* data, unsigned long length, std::string* failedRecord) {
    LoadIndex index;
    loading = &index;
    const bool read = ReadRecords(data, length, failedRecord);
    // The index lives on this function's stack, so the pointer is cleared on success and failure
    // alike; later lookups then go to the maps.
    loading = nullptr;
    return read;
}

bool TesselSpriteInfo::ReadRecords(const char* data, unsigned long length, std::string* failedRecord) {
    FastBitReader reader(reinterpret_cast<const unsigned char*>(data), length);
    // Returns false so that a failing step can note its record kind and leave in one statement.
    const auto failed = [failedRecord](const char* record) {
        if (failedRecord) *failedRecord = record;
        return false;
    };
    std::string toolName;
    int capacity = 0;
    int layer = 0;
    if (!reader.LoadStringEx(toolName) || !reader.LoadInt(capacity) || !reader.LoadInt(layer)) return failed("header");
    // A frame may not hold more parts than the node makes room for, whatever the header says.
    partCapacity = std::max(capacity, 0);
    // Only the shared batch layers that exist can be drawn into.
    batchLayer = std::min(std::max(layer, 0), kBatchLayers - 1);

    int count = 0;
    if (!LoadCount(reader, count)) return failed("image count");
    for (int i = 0; i < count; ++i) {
        auto image = std::make_unique<TesselImageInfo>();
        if (!image->LoadFromBFile(reader, this)) return failed("image");
        const int id = image->id;
        images[id] = std::move(image);
    }
    if (!LoadCount(reader, count)) return failed("module count");
    for (int i = 0; i < count; ++i) {
        // Each record is filled in a local owner and moved into its table only once complete, so a
        // damaged one is destroyed on the early return.
        auto module = std::make_unique<TesselModuleInfo>();
        if (!module->LoadFromBFile(reader, this)) return failed("module");
        const int id = module->id;
        modules[id] = std::move(module);
    }
    // Built after the last module, not during the loop: a repeated id destroys the record it
    // replaces, and an index made earlier would still point at it.
    loading->modules.build(modules);
    if (!LoadCount(reader, count)) return failed("frame count");
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TesselFrameInfo>();
        if (!frame->LoadFromBFile(reader, this)) return failed("frame");
        // Raises the capacity when the header's figure is too small: a header of 5 and a frame of
        // 8 parts give 8.
        NoteFrameParts(frame->parts.size());
        const int id = frame->id;
        frames[id] = std::move(frame);
    }
    loading->frames.build(frames);
    if (!LoadCount(reader, count)) return failed("animation count");
    for (int i = 0; i < count; ++i) {
        auto anim = std::make_unique<TesselAnimInfo>();
        if (!anim->LoadFromBFile(reader, this)) return failed("animation");
        // Appended rather than keyed, so animations with equal names are all kept.
        animations.push_back(std::move(anim));
    }
    return true;
}
