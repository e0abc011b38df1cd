#pragma once

#include <cstdint>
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

// What an object is: a rectangle unless the file says otherwise; a tile object (gid set) keeps the
// rectangle kind.
enum class TMXObjectShape { Rectangle, Ellipse, Point, Polygon, Polyline, Text, Capsule };

// One object of an object group, after its template (if any) and then its own attributes applied.
// Frame convention: x is the file's x; y is in the map's upward frame, the map's pixel height (rows x
// tile height) minus the file's y, so an object drawn at the top edge of the map has y equal to the
// pixel height. Point offsets are handed over unchanged (they still run downwards), so a point's map
// position is (x + point.x, y - point.y). Coordinates are truncated toward zero; the group's offset is
// not added. hasPoints is true when the object carries a polygon or polyline, even an empty one.
struct TMXObject {
    int id = 0;
    std::string name;
    std::string type;  // the "type" attribute, or "class" as newer files name it
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float rotation = 0.0f;  // degrees, clockwise
    bool visible = true;
    uint32_t gid = 0;       // tile objects: the global id without flag bits; 0 otherwise
    uint32_t gidFlags = 0;  // the flag bits of the tile object's id, in place (kTMXFlagBits)
    TMXObjectShape shape = TMXObjectShape::Rectangle;
    bool hasPoints = false;
    std::vector<TMXPoint> points;
    std::string text;  // text objects: the text shown
    TMXProperties properties;
};

// A named object group of a tile map, its objects in file order. Inside group layers, visibility and
// opacity are combined with every enclosing group's and the offsets added up.
struct TMXObjectGroup {
    std::string name;
    std::vector<TMXObject> objects;
    TMXProperties properties;
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

}  // namespace engine
