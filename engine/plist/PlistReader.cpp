/*
 * Turns the bytes of an XML property list into a tree of PlistValue. pugixml first builds the
 * document, then parse() checks the <plist> wrapper and picks out its single element, and a
 * Converter walks down from there, with containers calling back into convert() for each child. The
 * first failure stores its reason and returns false through every level, so no partial tree gets
 * out. Nodes that are not elements are passed over wherever an element is looked for.
 */
#include "engine/plist/PlistReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <set>
#include <utility>

namespace engine {

namespace {

// The element's text: its character data children joined (comments between them are skipped).
std::string textOf(const pugi::xml_node& element) {
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// Text of spaces alone gives an empty string. For "  42 " the first kept position is 2 and the
// last is 3, so substr takes 3 - 2 + 1 = 2 characters.
std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Holds only a reference to the caller's error string, which must outlive it. The string is
// written on failure and left alone on success.
class Converter {
public:
    explicit Converter(std::string& error) : error_(error) {}

    bool convert(const pugi::xml_node& element, int depth, PlistValue& out) {
        // The root is converted at depth 1 and each container passes depth + 1, so 64 levels are
        // accepted and the 65th is refused. Testing before the recursive step bounds the stack
        // that a hostile or broken document can use.
        if (depth > PlistReader::kMaxDepth) return fail("values nested deeper than the limit");
        const std::string name = element.name();
        if (name == "dict") return convertDictionary(element, depth, out);
        if (name == "array") return convertArray(element, depth, out);
        if (name == "string") {
            // String text is not trimmed here, whereas integers and reals are trimmed before they
            // are parsed.
            out = PlistValue::makeString(textOf(element));
            return true;
        }
        if (name == "integer") return convertInteger(element, out);
        if (name == "real") return convertReal(element, out);
        if (name == "true" || name == "false") {
            out = PlistValue::makeBoolean(name == "true");
            return true;
        }
        return fail("unknown element <" + name + ">");
    }

private:
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }

    // Walks the children as a two-state machine: a null `key` means a <key> must come next, a set
    // one means the next element is its value. A second <key> in the value's place goes to
    // convert(), which refuses it as an unknown element.
    bool convertDictionary(const pugi::xml_node& element, int depth, PlistValue& out) {
        PlistValue::Dictionary entries;
        // The entries are a vector in document order, so the set is what finds a repeated key
        // without scanning them each time.
        std::set<std::string> seen;
        pugi::xml_node key;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!key) {
                if (std::string(child.name()) != "key")
                    return fail("<" + std::string(child.name()) + "> in a dict where a <key> belongs");
                key = child;
                continue;
            }
            const std::string name = textOf(key);
            if (!seen.insert(name).second) return fail("key \"" + name + "\" appears twice in one dict");
            PlistValue value;
            // The nested call has already stored the reason, so it is passed up unchanged.
            if (!convert(child, depth + 1, value)) return false;
            entries.emplace_back(name, std::move(value));
            // Back to waiting for a key; without this the next <key> would be taken as a value.
            key = pugi::xml_node();
        }
        // A key still pending after the last child was never paired.
        if (key) return fail("key \"" + textOf(key) + "\" has no value");
        out = PlistValue::makeDictionary(std::move(entries));
        return true;
    }

    bool convertArray(const pugi::xml_node& element, int depth, PlistValue& out) {
        PlistValue::Array items;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!convert(child, depth + 1, value)) return false;
            items.push_back(std::move(value));
        }
        out = PlistValue::makeArray(std::move(items));
        return true;
    }

    bool convertInteger(const pugi::xml_node& element, PlistValue& out) {
        const std::string text = trimmed(textOf(element));
        // Skips one optional sign. For "-7" the digits start at 1; for "" or "-" the start equals
        // the length, so there are none.
        size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        if (digits == text.size()) return fail("integer \"" + text + "\" has no digits");
        for (size_t i = digits; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return fail("integer \"" + text + "\" is not a number");
        }
        // strtoll sets errno on overflow but does not reset it on success, so an older ERANGE
        // would otherwise be mistaken for this call's. 9223372036854775808 is one too large and is
        // refused. The loop above has already shown that the whole text is digits, so no end
        // pointer is needed.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE) return fail("integer \"" + text + "\" does not fit in 64 bits");
        out = PlistValue::makeInteger(value);
        return true;
    }

    bool convertReal(const pugi::xml_node& element, PlistValue& out) {
        const std::string text = trimmed(textOf(element));
        // The end check below would accept empty text, because strtod then stops at the start,
        // which is also the end.
        if (text.empty()) return fail("real without a value");
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return fail("real \"" + text + "\" is not a number");
        // Catches spellings such as "inf" and "nan", which strtod accepts, and overflow such as
        // 1e999.
        if (!std::isfinite(value)) return fail("real \"" + text + "\" is not finite");
        out = PlistValue::makeReal(value);
        return true;
    }

    std::string& error_;
};

}  // namespace

bool PlistReader::parse(const char* data, size_t size, PlistValue& out, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(data, size);
    if (!parsed) {
        error = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    const pugi::xml_node plist = document.document_element();
    if (std::string(plist.name()) != "plist") {
        error = "the document is not a <plist>";
        return false;
    }
    pugi::xml_node root;
    for (const pugi::xml_node& child : plist.children()) {
        if (child.type() != pugi::node_element) continue;
        if (root) {
            error = "<plist> holds more than one value";
            return false;
        }
        root = child;
    }
    if (!root) {
        error = "<plist> holds no value";
        return false;
    }
    // Converted into a local so that `out` changes only after the whole tree has succeeded.
    PlistValue value;
    Converter converter(error);
    if (!converter.convert(root, 1, value)) return false;
    out = std::move(value);
    return true;
}

}  // namespace engine
