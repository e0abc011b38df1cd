#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

using TMXProperties = std::map<std::string, std::string>;

// One point of a polygon or polyline, as an offset from its object in the file's own frame (y down),
// truncated to integers.
struct TMXPoint {
    int x = 0;
    int y = 0;
};

// One object of an object group. Frame convention: x is the file's x; y is in the map's upward frame,
// the map's pixel height (rows x tile height) minus the file's y, so an object drawn at the top edge of
// the map has y equal to the pixel height. Point offsets are handed over unchanged (they still run
// downwards), so a point's map position is (x + point.x, y - point.y). Coordinates are truncated toward
// zero. hasPoints is true when the object carries a polygon or polyline, even an empty one.
struct TMXObject {
    std::string name;
    std::string type;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasPoints = false;
    std::vector<TMXPoint> points;
    TMXProperties properties;
};

// A named object group of a tile map, its objects in file order.
struct TMXObjectGroup {
    std::string name;
    std::vector<TMXObject> objects;
    TMXProperties properties;
};

}  // namespace engine
