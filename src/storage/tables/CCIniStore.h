#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The sections and keys of an INI text: "[Section]" lines, "key = value" lines, comment lines
// starting with ";" or "#", blanks around names and values trimmed. Sections and keys keep their
// order so that a saved file reads like the one loaded; names compare exactly.
class CCIniStore {
public:
    void Parse(const char* text, size_t length);
    void Clear() { m_Sections.clear(); }

    bool HasSection(const char* section) const;
    // The value of key in section, or null.
    const std::string* Find(const char* section, const char* key) const;
    void Set(const char* section, const char* key, const std::string& value);
    std::string ToText() const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    const Section* FindSection(const char* section) const;

    std::vector<Section> m_Sections;
};
