#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXReadContext.h"

namespace engine {

// Reads the objects of object groups. An object with a template (template="x.tx", resolved against
// the map's folder) starts from the template's object, whose tile id is moved into the map's ids
// through the tileset the two share; then the object's own attributes, shape and properties override
// it. Templates are read once per map; a missing or unreadable one leaves a log line and the object
// keeps only its own attributes.
class TMXObjectReader {
public:
    TMXObjectReader(TMXReadContext& context, const TMXMapInfo& map);
    ~TMXObjectReader();

    // The object in the map's upward frame (see TMXObject).
    TMXObject read(const pugi::xml_node& node);

    // An object's attributes before the frame change, so that templates can be merged field by field.
    struct Draft;

private:
    const Draft* templateFor(const std::string& name);

    TMXReadContext& context_;
    const TMXMapInfo& map_;
    std::map<std::string, std::unique_ptr<Draft>> templates_;  // null for a template that did not load
};

}  // namespace engine
