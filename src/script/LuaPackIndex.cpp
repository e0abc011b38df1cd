/*
 * Turns index text into a map of slices, then copies single scripts out of the body. parse fills
 * the map that find searches, storing offsets and lengths unchecked. readScript keeps no state and
 * tests a slice against the body before copying it.
 */
#include "src/script/LuaPackIndex.h"

#include <cstring>
#include <utility>

#include "src/script/LuaPackCipher.h"
#include "src/storage/tables/ZCsv.h"

bool LuaPackIndex::parse(const unsigned char* text, size_t size) {
    m_entries.clear();
    ZCsv csv(text, size, "scriptPack.pri", ',');
    while (!csv.IsEnd()) {
        csv.ReadItem();
        std::string name(csv.GetItem(), strnlen(csv.GetItem(), kMaxNameLength));
        PackIndexInfo info;
        info.offset = csv.ReadValue(-1);
        info.length = csv.ReadValue(-1);
        m_entries[std::move(name)] = info;
        csv.ReadLine();
    }
    return !m_entries.empty();
}

const PackIndexInfo* LuaPackIndex::find(const std::string& name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool LuaPackIndex::readScript(const unsigned char* body, size_t bodySize, const PackIndexInfo& info,
                              std::vector<unsigned char>& text) {
    if (info.offset < 0 || info.length < 0) return false;
    // Added in 64 bits, since the sum of two int32_t values can exceed that type: 2147483647 + 1
    // gives 2147483648 here.
    const uint64_t end = static_cast<uint64_t>(info.offset) + static_cast<uint64_t>(info.length);
    if (end > bodySize) return false;
    text.assign(body + info.offset, body + end);
    LuaPackCipher::unscramble(text.data(), text.size(), LuaPackCipher::kScriptKey);
    text.push_back(0);
    return true;
}
