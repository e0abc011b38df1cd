/*
 * Turns INI text into an ordered list of sections, each with an ordered list of key and value
 * strings, and back again. Parse goes through the same Set that callers use, so loading and later
 * edits share one rule for duplicates: the last value wins and the key keeps its first position.
 * Lookups are linear scans.
 */
#include "src/storage/tables/CCIniStore.h"

namespace {

// Works on the half-open range [begin, end), and a range of blanks gives an empty string. Dropping
// '\r' lets CR LF files be split on '\n' alone.
std::string Trim(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    return std::string(begin, end);
}

}  // namespace

void CCIniStore::Parse(const char* text, size_t length) {
    m_Sections.clear();
    if (!text) return;
    // Keys before any section header belong to the unnamed section "".
    std::string current;
    const char* end = text + length;
    // The scan is bounded by length, so the text needs no terminating zero and the last line needs
    // no line break.
    for (const char* line = text; line < end;) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        const std::string content = Trim(line, lineEnd);
        line = lineEnd < end ? lineEnd + 1 : end;
        if (content.empty() || content[0] == ';' || content[0] == '#') continue;
        if (content[0] == '[') {
            const size_t close = content.find(']');
            if (close == std::string::npos) continue;
            current = Trim(content.data() + 1, content.data() + close);
            // A repeated header does not add a second section; its keys join the first one of that
            // name. Text after the "]" is ignored.
            if (!HasSection(current.c_str())) m_Sections.push_back(Section{current, {}});
            continue;
        }
        // Only the first "=" splits the line, so "a = b=c" stores "b=c" under "a".
        const size_t equals = content.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = Trim(content.data(), content.data() + equals);
        if (key.empty()) continue;
        Set(current.c_str(), key.c_str(), Trim(content.data() + equals + 1, content.data() + content.size()));
    }
}

const CCIniStore::Section* CCIniStore::FindSection(const char* section) const {
    if (!section) return nullptr;
    for (const Section& s : m_Sections) {
        if (s.name == section) return &s;
    }
    return nullptr;
}

bool CCIniStore::HasSection(const char* section) const {
    return FindSection(section) != nullptr;
}

// The pointer refers into the store, so use it before the next Set, Parse or Clear.
const std::string* CCIniStore::Find(const char* section, const char* key) const {
    const Section* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (const auto& entry : s->keys) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

void CCIniStore::Set(const char* section, const char* key, const std::string& value) {
    if (!section || !key) return;
    Section* s = const_cast<Section*>(FindSection(section));
    if (!s) {
        m_Sections.push_back(Section{section, {}});
        s = &m_Sections.back();
    }
    for (auto& entry : s->keys) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    s->keys.emplace_back(key, value);
}

std::string CCIniStore::ToText() const {
    std::string text;
    for (const Section& s : m_Sections) {
        // The unnamed section needs no header while it comes first. Later on it is written as
        // "[]", which Parse reads back as the empty name; without it, its keys would fall into the
        // section before.
        if (!s.name.empty() || !text.empty()) text += "[" + s.name + "]\r\n";
        for (const auto& entry : s.keys) text += entry.first + " = " + entry.second + "\r\n";
    }
    return text;
}
