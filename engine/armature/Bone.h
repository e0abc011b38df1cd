#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/nodes/Node.h"

namespace engine {

class Armature;

// One bone of an armature: a child node of its armature (all bones are, whatever their hierarchy), named
// after its bone data, ordered among its siblings by depth. Its transform chain is its own: the rest pose
// of its data combined with the animation's pose, then its parent bone's transform, giving the bone's
// transform in the armature's space (getBoneTransform); node position, scale and rotation are not used.
//
// Its displays (made from the data: skins, child armatures, particle placeholders; or nodes added with
// addDisplay) are its children, all but the current one hidden; display index -1 shows none. The bone
// itself draws nothing: it is a layer of the armature's drawing order. A layer node used as a display
// (what actors hang weapons and effects on) is invisible itself: only its children are drawn.
class Bone : public Node {
public:
    static Bone* create(const BoneData& data, Armature* armature);

    const BoneData& getBoneData() const { return data_; }
    Armature* getArmature() const { return armature_; }
    Bone* getParentBone() const { return parentBone_; }
    void setParentBone(Bone* parent) { parentBone_ = parent; }

    // Displays. addDisplay puts a node (retained as a child) at a display index, replacing what was
    // there; indexes past the end grow the list with empty slots. changeDisplayWithIndex shows that display
    // (-1: none); unless forced, asking for the index already shown changes nothing.
    void addDisplay(Node* display, int index);
    void changeDisplayWithIndex(int index, bool force);
    int getDisplayIndex() const { return displayIndex_; }
    size_t getDisplayCount() const { return displays_.size(); }
    Node* getDisplay(int index) const;
    // The display shown now; null for none.
    Node* getDisplayRenderNode() const { return getDisplay(displayIndex_); }
    // The armature shown on this bone now, when its current display is one.
    Armature* getChildArmature() const {
        return displayIndex_ >= 0 ? displayArmatures_[static_cast<size_t>(displayIndex_)] : nullptr;
    }

    // When set, the movements do not change this bone's display, and a movement without key frames for it
    // does not hide it (nodes hung on the bone stay); its transform still follows the key frames.
    void setIgnoreMovementBoneData(bool ignore) { ignoreMovementBoneData_ = ignore; }
    bool isIgnoreMovementBoneData() const { return ignoreMovementBoneData_; }
    // Stops (true) or restarts the armature re-sorting this bone by the key frames' depth; setZOrder still
    // places it.
    void noUpdateZOrder(bool stop = true) { noUpdateZOrder_ = stop; }
    bool isZOrderUpdated() const { return !noUpdateZOrder_; }

    // The animation's pose for this bone (relative to the rest pose) and the resulting transform.
    const BaseData& getTweenData() const { return tweenData_; }
    void setTweenData(const BaseData& pose);
    const AffineTransform& getBoneTransform() const { return boneTransform_; }
    // Recomputes the transform from the parent's (the armature calls it parents first).
    void updateBoneTransform();

    void visit(DrawContext* context, const AffineTransform& parentToWorld) override;

private:
    Bone() = default;
    bool initWithData(const BoneData& data, Armature* armature);
    void applyColor();

    BoneData data_;
    Armature* armature_ = nullptr;             // the owner, not retained
    Bone* parentBone_ = nullptr;               // a sibling, not retained
    std::vector<Node*> displays_;              // children of this bone; null for empty slots
    std::vector<Armature*> displayArmatures_;  // the displays that are armatures, else null
    int displayIndex_ = -1;
    bool ignoreMovementBoneData_ = false;
    bool noUpdateZOrder_ = false;
    BaseData tweenData_;
    AffineTransform boneTransform_;
};

}  // namespace engine
