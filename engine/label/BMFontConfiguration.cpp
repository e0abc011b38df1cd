/*
 * Reads a text font descriptor line by line into lookup tables for characters, kerning pairs and
 * page names. splitLine breaks a line into a tag and its pairs, readInt and readOptionalInt turn
 * the values into bounded integers, and parse stores them according to the tag. The common line
 * has to come before page and char lines, because it fixes how many pages there are and so which
 * page ids are valid. The first problem ends the parse and empties the tables, so a font is either
 * complete or blank.
 */
#include "engine/label/BMFontConfiguration.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

// Upper limit for character ids; readInt also derives its overflow guard from it.
constexpr long kMaxCodePoint = 0x10FFFF;

// One line of a descriptor: its tag and its key=value pairs in order.
struct DescriptorLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> values;

    // Returns the first pair with this key, so a repeated key on one line keeps its first value.
    // Null means the key is absent, which readOptionalInt tells apart from a present but empty
    // value.
    const std::string* find(const char* key) const {
        for (const auto& entry : values)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
};

bool isBlank(char c) {
    // The carriage return counts as blank because lines are cut at the newline only, which leaves
    // it at the end of lines from CRLF files.
    return c == ' ' || c == '\t' || c == '\r';
}

// Works on text[begin, end) without copying the line first. For example, `char id=65 x=10` gives
// the tag "char" and the pairs id/65 and x/10. A blank line gives an empty tag, which parse passes
// over.
DescriptorLine splitLine(const std::string& text, size_t begin, size_t end) {
    DescriptorLine line;
    size_t at = begin;
    auto skipBlanks = [&] {
        while (at < end && isBlank(text[at])) ++at;
    };
    skipBlanks();
    while (at < end && !isBlank(text[at])) line.tag.push_back(text[at++]);
    for (;;) {
        skipBlanks();
        if (at >= end) break;
        std::string key, value;
        while (at < end && !isBlank(text[at]) && text[at] != '=') key.push_back(text[at++]);
        // A word without an equals sign is kept as a key with an empty value.
        if (at < end && text[at] == '=') {
            ++at;
            // Quotes let a value contain blanks: face="My Font" yields My Font. A missing closing
            // quote makes the value run to the end of the line.
            if (at < end && text[at] == '"') {
                ++at;
                while (at < end && text[at] != '"') value.push_back(text[at++]);
                if (at < end) ++at;  // the closing quote
            } else {
                while (at < end && !isBlank(text[at])) value.push_back(text[at++]);
            }
        }
        line.values.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

// A decimal integer within [low, high]; false for anything else (empty, junk, out of range).
bool readInt(const DescriptorLine& line, const char* key, long low, long high, long& out) {
    const std::string* text = line.find(key);
    if (!text || text->empty()) return false;
    size_t at = 0;
    const bool negative = (*text)[0] == '-';
    if (negative) ++at;
    // A lone minus sign has no digits and is refused.
    if (at >= text->size()) return false;
    long value = 0;
    for (; at < text->size(); ++at) {
        const char c = (*text)[at];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after each digit so a long number cannot overflow: value is at most 1114112
        // before the next step, and 1114112 * 10 + 9 still fits a 32-bit long.
        if (value > kMaxCodePoint + 1) return false;
    }
    if (negative) value = -value;
    if (value < low || value > high) return false;
    // Written only on success, so callers keep their default when the value is refused.
    out = value;
    return true;
}

// An optional integer: absent keeps `out`; present must be valid.
bool readOptionalInt(const DescriptorLine& line, const char* key, long low, long high, long& out) {
    return !line.find(key) || readInt(line, key, low, high, out);
}

}  // namespace

void BMFontConfiguration::clear() {
    face_.clear();
    lineHeight_ = 0;
    base_ = 0;
    pages_.clear();
    chars_.clear();
    kernings_.clear();
}

bool BMFontConfiguration::parse(const std::string& text, const std::string& sourceName) {
    clear();
    const long c = kMaxCoordinate;
    bool haveCommon = false;
    size_t begin = 0;
    size_t lineNumber = 0;
    // Doubles as the stop flag: once set, the loop reads no further line.
    const char* problem = nullptr;
    while (begin < text.size() && !problem) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        const DescriptorLine line = splitLine(text, begin, end);
        // After a last line without a newline this lies past the end of the text, which ends the
        // loop.
        begin = end + 1;
        if (line.tag == "info") {
            if (const std::string* face = line.find("face")) face_ = *face;
        } else if (line.tag == "common") {
            long lineHeight = 0, base = 0, pages = 0;
            if (haveCommon) {
                problem = "a second common line";
            } else if (!readInt(line, "lineHeight", 0, c, lineHeight) || !readOptionalInt(line, "base", 0, c, base) ||
                       !readInt(line, "pages", 1, kMaxPages, pages)) {
                problem = "a common line without a valid lineHeight or page count";
            } else {
                haveCommon = true;
                lineHeight_ = static_cast<int>(lineHeight);
                base_ = static_cast<int>(base);
                // Every page starts with an empty name; the check after the loop relies on that to
                // find pages that were never named.
                pages_.assign(static_cast<size_t>(pages), std::string());
            }
        } else if (line.tag == "page") {
            long id = 0;
            const std::string* file = line.find("file");
            // haveCommon is tested first because the id range comes from pages_. With pages=2, ids
            // 0 and 1 pass and 2 is refused.
            if (!haveCommon || !readInt(line, "id", 0, static_cast<long>(pages_.size()) - 1, id) || !file ||
                file->empty()) {
                problem = "a page line without a valid id or file";
            } else {
                pages_[static_cast<size_t>(id)] = *file;
            }
        } else if (line.tag == "char") {
            long id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0, page = 0;
            const bool valid =
                haveCommon && readInt(line, "id", 0, kMaxCodePoint, id) && readOptionalInt(line, "x", 0, c, x) &&
                readOptionalInt(line, "y", 0, c, y) && readOptionalInt(line, "width", 0, c, width) &&
                readOptionalInt(line, "height", 0, c, height) && readOptionalInt(line, "xoffset", -c, c, xOffset) &&
                readOptionalInt(line, "yoffset", -c, c, yOffset) &&
                readOptionalInt(line, "xadvance", -c, c, xAdvance) &&
                readOptionalInt(line, "page", 0, static_cast<long>(pages_.size()) - 1, page);
            if (!valid) {
                problem = "a char line with a missing or out-of-range value";
            } else if (chars_.size() >= kMaxChars) {
                problem = "too many characters";
            } else {
                // A repeated id overwrites the earlier entry. The size check above comes first, so
                // once the table is full even a repeated id is refused.
                BMFontChar& entry = chars_[static_cast<char32_t>(id)];
                entry.x = static_cast<int>(x);
                entry.y = static_cast<int>(y);
                entry.width = static_cast<int>(width);
                entry.height = static_cast<int>(height);
                entry.xOffset = static_cast<int>(xOffset);
                entry.yOffset = static_cast<int>(yOffset);
                entry.xAdvance = static_cast<int>(xAdvance);
                entry.page = static_cast<int>(page);
            }
        } else if (line.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!readInt(line, "first", 0, kMaxCodePoint, first) ||
                !readInt(line, "second", 0, kMaxCodePoint, second) || !readInt(line, "amount", -c, c, amount)) {
                problem = "a kerning line with a missing or out-of-range value";
            } else if (kernings_.size() >= kMaxChars) {
                problem = "too many kerning pairs";
            } else {
                // The key is an ordered pair, so the kerning of A then V is separate from that of
                // V then A.
                kernings_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = static_cast<int>(amount);
            }
        }
        // "chars", "kernings" and unknown tags carry nothing the font needs.
    }
    if (!problem && !haveCommon) problem = "no common line";
    if (!problem) {
        // Done after the last line because a page line may follow the characters that use it.
        for (const auto& entry : chars_) {
            if (pages_[static_cast<size_t>(entry.second.page)].empty()) {
                problem = "a character on a page no page line names";
                break;
            }
        }
    }
    if (problem) {
        // For the two checks made after the loop, the number is that of the last line read, or 0
        // for an empty text.
        log("bitmap font: %s is not a usable font descriptor (%s, line %zu)", sourceName.c_str(), problem, lineNumber);
        clear();
        return false;
    }
    return true;
}

const BMFontChar* BMFontConfiguration::findChar(char32_t id) const {
    const auto found = chars_.find(id);
    return found == chars_.end() ? nullptr : &found->second;
}

// A pair without an entry needs no adjustment and gives 0.
int BMFontConfiguration::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    const auto found = kernings_.find({first, second});
    return found == kernings_.end() ? 0 : found->second;
}

}  // namespace engine
