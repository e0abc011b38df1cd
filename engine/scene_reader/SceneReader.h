#pragma once

#include <string>

namespace engine {

class Node;
class SceneNode;
struct SceneNodeInfo;

// Builds node trees from scene files (the format is described with SceneNodeInfo). Every node becomes
// a SceneNode with the file's tag, name, transform and visibility. Components of type "TileMap" load
// their "file" as a TMX tile map, added as a child of the node and held by the component; components
// of other types are kept with their values for the parts of the game that build them.
class SceneReader {
public:
    // Created on first use; destroyInstance frees it (the next getInstance makes a new one).
    static SceneReader* getInstance();
    static void destroyInstance();

    // Loads the file through the file utilities; the root is autoreleased. Null, with a log line, when
    // the file is missing or damaged or one of its tile maps cannot be loaded.
    SceneNode* createNodeWithSceneFile(const std::string& fileName);
    // The same from the text of a scene file.
    SceneNode* createNodeWithSceneText(const std::string& text);

private:
    SceneReader() = default;
    SceneNode* build(const SceneNodeInfo& info);
};

}  // namespace engine
