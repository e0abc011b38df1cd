#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/tilemap/TMXMapInfo.h"

namespace pugi {
class xml_node;
}

namespace engine {

// What one map read shares between its parts: the map's name (for log lines and as the base of the
// files it refers to), the loader of those files, and the features already reported, so that each
// skipped feature gives one log line per file.
class TMXReadContext {
public:
    TMXReadContext(const std::string& fileName, const TMXFileLoader& loader);

    const std::string& fileName() const { return fileName_; }
    // Whether an element has this name.
    static bool is(const pugi::xml_node& node, const char* name);
    // The map's name as shown in log lines.
    const char* label() const { return fileName_.empty() ? "the map" : fileName_.c_str(); }
    // `name` as written in `file`, resolved against that file's folder ("." and ".." folded away).
    static std::string resolve(const std::string& file, const std::string& name);
    // Reads a referred file; false (and nothing logged) when there is none.
    bool load(const std::string& name, std::vector<unsigned char>& out) const;
    // Logs "TMX: <file>: <what>" unless that exact line was logged during this read.
    void note(const std::string& file, const std::string& what);
    // The properties of a node into `out`, later names replacing earlier ones; nested class values
    // are skipped with a note against `file`.
    void readProperties(const pugi::xml_node& owner, const std::string& file, TMXProperties& out);

private:
    std::string fileName_;
    const TMXFileLoader& loader_;
    std::set<std::string> noted_;
};

}  // namespace engine
