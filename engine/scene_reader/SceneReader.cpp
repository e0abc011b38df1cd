/*
 * Makes live nodes out of scene descriptions. The text is parsed into a SceneNodeInfo tree, and
 * build mirrors that tree with SceneNode objects, handling a node's components before it recurses
 * into the children. A null from any level travels up to the caller, so a scene comes back whole
 * or not at all.
 */
#include "engine/scene_reader/SceneReader.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene_reader/SceneComponent.h"
#include "engine/scene_reader/SceneNode.h"
#include "engine/scene_reader/SceneNodeInfo.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace engine {

namespace {
SceneReader* instance = nullptr;  // main thread only
}

SceneReader* SceneReader::getInstance() {
    if (!instance) instance = new SceneReader();
    return instance;
}

void SceneReader::destroyInstance() {
    delete instance;
    instance = nullptr;
}

SceneNode* SceneReader::createNodeWithSceneFile(const std::string& fileName) {
    const std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(fileName);
    // An empty file is treated like an unreadable one.
    if (data.empty()) {
        log("scene file: cannot read %s", fileName.c_str());
        return nullptr;
    }
    return createNodeWithSceneText(std::string(data.begin(), data.end()));
}

SceneNode* SceneReader::createNodeWithSceneText(const std::string& text) {
    SceneNodeInfo info;
    if (!info.parse(text.data(), text.size())) return nullptr;
    return build(info);
}

SceneNode* SceneReader::build(const SceneNodeInfo& info) {
    SceneNode* node = SceneNode::create();
    node->setName(info.name);
    node->setTag(info.tag);
    node->setPosition(info.x, info.y);
    node->setScaleX(info.scaleX);
    node->setScaleY(info.scaleY);
    node->setRotation(info.rotation);
    node->setZOrder(info.z);
    node->setVisible(info.visible);
    for (const SceneComponentInfo& componentInfo : info.components) {
        // Stays null for types other than "TileMap"; those still get a SceneComponent, created
        // with a null node.
        Node* made = nullptr;
        if (componentInfo.type == "TileMap") {
            made = TMXTiledMap::create(componentInfo.file);
            if (made == nullptr) {
                log("scene file: tile map %s of node \"%s\" cannot be loaded", componentInfo.file.c_str(),
                    info.name.c_str());
                return nullptr;
            }
            // Tile maps join the node before its child nodes from the file do.
            node->addChild(made);
        }
        node->addComponent(SceneComponent::create(componentInfo, made));
    }
    for (const SceneNodeInfo& childInfo : info.children) {
        SceneNode* child = build(childInfo);
        if (child == nullptr) return nullptr;
        // The z and tag passed here are the same values build has already set on the child.
        node->addChild(child, childInfo.z, childInfo.tag);
    }
    return node;
}

}  // namespace engine
