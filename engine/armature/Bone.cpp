/*
 * Builds a bone's displays from its data, poses them and draws them. Animation data arrives as a
 * pose relative to rest: its colour goes to the displays at once, but its transform takes effect
 * only when updateBoneTransform runs, parent bones first. Drawing then uses that stored transform
 * in place of the node's own position, scale and rotation. One index selects the visible display,
 * while colour is pushed to all of them, so a switch needs no recolouring.
 */
#include "engine/armature/Bone.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/Skin.h"
#include "engine/nodes/Layer.h"

namespace engine {

namespace {

unsigned char channel(int value) {
    // Without the clamp a value such as 300 would wrap to 44.
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

// Product of two 0..255 channels.
int mix(int a, int b) {
    // A channel of 255 leaves the other unchanged. Integer division rounds down: 128 with 128
    // gives 16384 / 255 = 64.
    return std::clamp(a, 0, 255) * std::clamp(b, 0, 255) / 255;
}

}  // namespace

Bone* Bone::create(const BoneData& data, Armature* armature) {
    Bone* bone = new Bone();
    if (!bone->initWithData(data, armature)) {
        bone->release();
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

bool Bone::initWithData(const BoneData& data, Armature* armature) {
    if (!Node::init()) return false;
    data_ = data;
    armature_ = armature;
    setName(data.name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (size_t i = 0; i < data.displays.size(); ++i) {
        const DisplayData& display = data.displays[i];
        Node* node = nullptr;
        if (display.displayType == static_cast<int>(DisplayType::Armature)) {
            node = Armature::create(display.displayName, this);
        } else if (display.displayType == static_cast<int>(DisplayType::Particle)) {
            node = Node::create();
            if (node) node->setName(display.plist);
        } else {
            // Sprites, and display types this system does not know, which show as empty sprites.
            const bool sprite = display.displayType == static_cast<int>(DisplayType::Sprite);
            node =
                Skin::create(sprite ? armature->skinFrameName(display.displayName) : std::string(), display.skinData);
        }
        // An empty node stands in for a display that could not be made, so slot numbers keep
        // matching the display indexes of the key frames.
        addDisplay(node ? node : Node::create(), static_cast<int>(i));
    }
    // The displays were added while displayIndex_ was -1 and are all hidden; this shows the first.
    changeDisplayWithIndex(displays_.empty() ? -1 : 0, true);
    updateBoneTransform();
    return true;
}

void Bone::addDisplay(Node* display, int index) {
    if (!display || index < 0) return;
    if (static_cast<size_t>(index) >= displays_.size()) {
        displays_.resize(static_cast<size_t>(index) + 1, nullptr);
        displayArmatures_.resize(displays_.size(), nullptr);
    }
    Node* old = displays_[static_cast<size_t>(index)];
    if (old == display) return;
    if (old) removeChild(old, true);
    displays_[static_cast<size_t>(index)] = display;
    // Kept in step with displays_, slot for slot, because getChildArmature uses the same index on
    // it.
    displayArmatures_[static_cast<size_t>(index)] = dynamic_cast<Armature*>(display);
    if (display->getParent() != this) {
        if (display->getParent()) display->removeFromParentAndCleanup(false);
        addChild(display);
    }
    display->setVisible(index == displayIndex_);
    applyColor();
}

Node* Bone::getDisplay(int index) const {
    return index >= 0 && static_cast<size_t>(index) < displays_.size() ? displays_[static_cast<size_t>(index)]
                                                                       : nullptr;
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    // An index out of range counts as -1, so displayIndex_ is either -1 or a valid slot, which
    // getChildArmature relies on.
    if (index < -1 || (index >= 0 && static_cast<size_t>(index) >= displays_.size())) index = -1;
    if (index == displayIndex_ && !force) return;
    displayIndex_ = index;
    for (size_t i = 0; i < displays_.size(); ++i)
        if (displays_[i]) displays_[i]->setVisible(static_cast<int>(i) == index);
}

void Bone::setTweenData(const BaseData& pose) {
    // Recolours only on a change, so a colour set directly on a display lasts until the pose's
    // colour changes or a display is added.
    const bool colorChanged = pose.isUseColorInfo != tweenData_.isUseColorInfo || pose.a != tweenData_.a ||
                              pose.r != tweenData_.r || pose.g != tweenData_.g || pose.b != tweenData_.b;
    tweenData_ = pose;
    if (colorChanged) applyColor();
}

void Bone::applyColor() {
    int a = data_.isUseColorInfo ? data_.a : 255, r = data_.isUseColorInfo ? data_.r : 255;
    int g = data_.isUseColorInfo ? data_.g : 255, b = data_.isUseColorInfo ? data_.b : 255;
    if (tweenData_.isUseColorInfo) {
        a = mix(a, tweenData_.a), r = mix(r, tweenData_.r), g = mix(g, tweenData_.g), b = mix(b, tweenData_.b);
    }
    for (Node* display : displays_) {
        if (!display) continue;
        display->setColor(Color3B(channel(r), channel(g), channel(b)));
        display->setOpacity(channel(a));
    }
}

void Bone::updateBoneTransform() {
    BaseData pose = data_;
    pose.x += tweenData_.x;
    pose.y += tweenData_.y;
    pose.skewX += tweenData_.skewX;
    pose.skewY += tweenData_.skewY;
    pose.scaleX *= tweenData_.scaleX;
    pose.scaleY *= tweenData_.scaleY;
    const AffineTransform local = pose.toTransform();
    // Reads the parent's stored result, so a parent updated after its child would leave the child
    // one update behind.
    boneTransform_ = parentBone_ ? local.then(parentBone_->boneTransform_) : local;
}

void Bone::visit(DrawContext* context, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = boneTransform_.then(parentToWorld);
    for (Node* child : getChildren()) {
        Layer* layer = dynamic_cast<Layer*>(child);
        if (!layer) {
            child->visit(context, toWorld);
            continue;
        }
        // A layer on a bone only gathers what is hung there: its own colour is never drawn.
        if (!layer->isVisible()) continue;
        // The layer is passed over, but its own transform still applies to the nodes hung on it.
        const AffineTransform layerToWorld = layer->nodeToParentTransform().then(toWorld);
        for (Node* hung : layer->getChildren()) hung->visit(context, layerToWorld);
    }
}

}  // namespace engine
