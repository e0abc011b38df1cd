/*
 * Serves the readers of one map with path resolution, file loading, property reading and log lines
 * that are not repeated. Paths go through resolve before load, so one file reached by different
 * spellings gets one name. The loader is held by reference and must outlive the context.
 */
#include "engine/tilemap/TMXReadContext.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace engine {

TMXReadContext::TMXReadContext(const std::string& fileName, const TMXFileLoader& loader)
    : fileName_(fileName), loader_(loader) {}

bool TMXReadContext::is(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

std::string TMXReadContext::resolve(const std::string& file, const std::string& name) {
    std::string joined = name;
    if (name.empty() || name[0] != '/') {
        const size_t slash = file.find_last_of('/');
        joined = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + name;
    }
    // Fold "." and ".." segments; a ".." with nothing left to fold stays (it climbs above the base).
    std::vector<std::string> parts;
    // Resolving "../tiles/t.tsx" in "maps/a/level.tmx" folds "a" away and gives
    // "maps/tiles/t.tsx".
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != ".." && !parts.back().empty()) {
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    // The root alone leaves a single empty part, which joins to nothing.
    if (!joined.empty() && joined[0] == '/' && out.empty()) out = "/";
    return out;
}

bool TMXReadContext::load(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    // An unset loader or an empty file counts as missing.
    return loader_ && loader_(name, out) && !out.empty();
}

void TMXReadContext::note(const std::string& file, const std::string& what) {
    const std::string line = (file.empty() ? std::string(label()) : file) + ": " + what;
    if (noted_.insert(line).second) log("TMX: %s", line.c_str());
}

void TMXReadContext::readProperties(const pugi::xml_node& owner, const std::string& file, TMXProperties& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        if (std::strcmp(p.attribute("type").value(), "class") == 0) {
            note(file, std::string("the class property \"") + p.attribute("name").value() +
                           "\" is skipped (class properties are not supported)");
            continue;
        }
        // An absent value attribute means the text is inside the element; one that is present but
        // empty gives an empty string. Entries already in out stay unless named again, which is
        // how objects override templates.
        const pugi::xml_attribute value = p.attribute("value");
        out[p.attribute("name").value()] = value ? value.value() : p.child_value();
    }
}

}  // namespace engine
