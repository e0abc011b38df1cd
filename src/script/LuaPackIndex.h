#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where one script's text lies in the body file.
struct PackIndexInfo {
    int32_t offset;
    int32_t length;
};

// The script index of a script pack: script name (with its ".lua" extension) to its slice of the
// body, ordered by name. Parsed from the unscrambled text of "scriptPack.pri".
class LuaPackIndex {
public:
    static constexpr size_t kMaxNameLength = 511;

    // Reads "name,offset,length" lines (names cut to kMaxNameLength bytes; a missing or
    // non-numeric offset or length reads as -1) in place of any earlier entries; a name seen again
    // takes the later line's values. Returns false when the text holds no line at all.
    bool parse(const unsigned char* text, size_t size);

    const PackIndexInfo* find(const std::string& name) const;
    const std::map<std::string, PackIndexInfo>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // Copies the unscrambled text of info's slice of body (bodySize bytes) into text, with a
    // terminating zero. False, with text untouched, when the offset or length is negative or the
    // slice does not lie inside the body.
    static bool readScript(const unsigned char* body, size_t bodySize, const PackIndexInfo& info,
                           std::vector<unsigned char>& text);

private:
    std::map<std::string, PackIndexInfo> m_entries;
};
