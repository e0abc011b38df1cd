#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

// One component of a scene node as written in the file: its type, the file it is made from (may be
// empty) and every other member whose value is a string, number or boolean, as text.
struct SceneComponentInfo {
    std::string type;
    std::string file;
    std::map<std::string, std::string> values;
};

// One node of a scene file and its subtree. The scene file is JSON:
//
//   { "version": 1,
//     "root": { "name": "town", "tag": 7,
//               "position": [x, y], "scale": [sx, sy], "rotation": degrees, "z": 0, "visible": true,
//               "components": [ { "type": "TileMap", "file": "maps/town.tmx" } ],
//               "children": [ { ...a node... } ] } }
//
// Every member of a node is optional (position 0,0, scale 1,1, rotation 0, z 0, visible, tag -1).
// Component types are open: the reader builds the ones it knows ("TileMap") and keeps the others'
// members so that later component kinds need no change of format. Members it does not know are ignored.
struct SceneNodeInfo {
    std::string name;
    int tag = -1;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    int z = 0;
    bool visible = true;
    std::vector<SceneComponentInfo> components;
    std::vector<SceneNodeInfo> children;

    // Reads a whole scene file into this root node. False, with a log line, for text that is not such a
    // file (bad JSON, no "root", a member of the wrong type, nodes nested deeper than kMaxDepth).
    bool parse(const char* json, size_t size);

    static constexpr int kMaxDepth = 64;
};

}  // namespace engine
