#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/nodes/Node.h"

namespace engine {

class AnimationNotify;
class Bone;

// A skeletal armature made from the data manager's armature record of its name, animated by the
// animation record of the same name. Its bones are its children (ordered by depth); each bone's displays
// hang under it. The armature cascades its colour and opacity to everything it shows.
//
// A top-level armature updates itself every frame while it is running; an armature shown on a bone of
// another (a child armature) is updated by that one. A hue (0 for none) names the hue-shifted frames its
// skins use: a sprite display's frame is its picture name cut before its last "." + ".png", followed by
// "H" and the hue when the hue is not 0. Child armatures take their parent's hue and nest at most four deep.
class Armature : public Node {
public:
    // Null (with a log line) when the data manager has no armature of that name.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);
    static Armature* create(const std::string& name, int hue);
    static Armature* create(const std::string& name, Bone* parentBone, int hue);

    ~Armature() override;

    const std::string& getArmatureName() const { return data_->name; }
    const ArmatureData& getArmatureData() const { return *data_; }
    ArmatureAnimation* getAnimation() { return &animation_; }
    // The bone of that name, null when there is none.
    Bone* getBone(const std::string& name) const;
    // Every bone, parents before their children.
    const std::vector<Bone*>& getBones() const { return bones_; }
    Bone* getParentBone() const { return parentBone_; }
    int getHue() const { return hue_; }
    // The sprite frame name a display picture of this armature uses.
    std::string skinFrameName(const std::string& pictureName) const;

    // Where the animation's start, stop and frame events go (not retained; may be null).
    void setAnimNotify(AnimationNotify* notify) { animation_.setNotify(notify); }

    // Recomputes every bone's transform from its pose, parents first.
    void updateBoneTransforms();
    // Advances the animation, then the armatures on its bones.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    Armature();
    bool initWithName(const std::string& name, Bone* parentBone, int hue);

    std::shared_ptr<const ArmatureData> data_;
    ArmatureAnimation animation_;
    std::vector<Bone*> bones_;  // children of this node, parents first
    Bone* parentBone_ = nullptr;
    int hue_ = 0;
};

}  // namespace engine
