/*
 * Builds an armature's bones from its shared data record and drives them while it runs. create
 * runs initWithName, which makes the bones, links them by parent name and sorts them into bones_
 * with parents first, the order updateBoneTransforms relies on. Last it hands the animation the
 * record of the same name. update then moves that animation on and passes the same dt to armatures
 * shown on the bones.
 */
#include "engine/armature/Armature.h"

#include <functional>
#include <map>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Armatures shown on bones of armatures shown on bones...: deep enough for weapons carrying effects.
constexpr int kMaxArmatureNesting = 4;

}  // namespace

Armature* Armature::create(const std::string& name) {
    return create(name, nullptr, 0);
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    return create(name, parentBone, parentBone && parentBone->getArmature() ? parentBone->getArmature()->getHue() : 0);
}

Armature* Armature::create(const std::string& name, int hue) {
    return create(name, nullptr, hue);
}

Armature* Armature::create(const std::string& name, Bone* parentBone, int hue) {
    Armature* armature = new Armature();
    if (!armature->initWithName(name, parentBone, hue)) {
        armature->release();
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::Armature() : animation_(this) {}

Armature::~Armature() = default;

bool Armature::initWithName(const std::string& name, Bone* parentBone, int hue) {
    if (!Node::init()) return false;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    data_ = manager->getArmatureData(name);
    if (!data_) {
        log("Armature: no armature data %s", name.c_str());
        return false;
    }
    // A bone showing an armature that (through its displays) shows itself again would never end; and
    // armatures nest only so deep.
    int depth = 0;
    // Climbs from bone to enclosing armature, with depth counting the armatures already passed.
    // The direct parent is checked at depth 0, so four enclosing armatures are accepted and a
    // fifth, reached at depth 4, is refused.
    for (Bone* bone = parentBone; bone; bone = bone->getArmature()->getParentBone(), ++depth) {
        if (bone->getArmature()->getArmatureName() == name) {
            log("Armature: %s is shown inside itself", name.c_str());
            return false;
        }
        if (depth >= kMaxArmatureNesting) {
            log("Armature: %s nests deeper than %d armatures", name.c_str(), kMaxArmatureNesting);
            return false;
        }
    }
    parentBone_ = parentBone;
    hue_ = hue;
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    std::map<std::string, Bone*> byName;
    std::vector<Bone*> made;
    for (const BoneData& boneData : data_->bones) {
        Bone* bone = Bone::create(boneData, this);
        if (!bone) return false;
        addChild(bone, boneData.zOrder);
        made.push_back(bone);
        // emplace keeps the first bone of a repeated name, so children attach to that one.
        byName.emplace(boneData.name, bone);
    }
    // Needs a second pass because a parent may be listed after its child; an unknown parent name,
    // or the bone's own, links nothing.
    for (Bone* bone : made) {
        auto parent = byName.find(bone->getBoneData().parentName);
        if (parent != byName.end() && parent->second != bone) bone->setParentBone(parent->second);
    }
    // Parents first; a bone whose parent chain loops becomes a root.
    std::map<Bone*, int> state;  // 1 visiting, 2 placed
    // With A and B naming each other as parent, place(A) marks A and goes to B; B finds A still
    // being visited, becomes a root and is added first, then A.
    std::function<void(Bone*)> place = [&](Bone* bone) {
        if (state[bone] == 2) return;
        state[bone] = 1;
        Bone* parent = bone->getParentBone();
        if (parent && state[parent] == 1)
            bone->setParentBone(nullptr);
        else if (parent)
            place(parent);
        state[bone] = 2;
        bones_.push_back(bone);
    };
    for (Bone* bone : made) place(bone);
    updateBoneTransforms();
    animation_.setAnimationData(manager->getAnimationData(name));
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    for (Bone* bone : bones_)
        if (bone->getName() == name) return bone;
    return nullptr;
}

std::string Armature::skinFrameName(const std::string& pictureName) const {
    if (pictureName.empty()) return std::string();
    const size_t dot = pictureName.rfind('.');
    // With hue 30, "hand.psd" gives "hand.pngH30"; a name without a dot just gets the ending.
    std::string frame = (dot == std::string::npos ? pictureName : pictureName.substr(0, dot)) + ".png";
    if (hue_ != 0) frame += "H" + std::to_string(hue_);
    return frame;
}

void Armature::updateBoneTransforms() {
    for (Bone* bone : bones_) bone->updateBoneTransform();
}

void Armature::update(float dt) {
    animation_.update(dt);
    for (Bone* bone : bones_)
        if (Armature* child = bone->getChildArmature()) child->update(dt);
}

void Armature::onEnter() {
    Node::onEnter();
    // A child is already advanced by its parent's update; scheduling it too would advance it twice
    // a frame.
    if (!parentBone_) scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

}  // namespace engine
