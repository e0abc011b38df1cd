/*
 * Turns armature contents into the byte layout that BinaryArmatureReader decodes: armatures,
 * animations, textures, then sheet names, each list led by its count. Write walks the nested lists
 * and leaves nodes, displays and movement bones to the helpers, all adding to one BitWriter whose
 * bytes are returned at the end. Nothing in the output marks a field, so the order and number of
 * writes must match the reader's exactly. The last armature's version is carried to the movement
 * bones, where it decides how key frames are stored.
 */
#include "src/engine_ext/BinaryArmatureWriter.h"

#include "engine/armature/ArmatureVersion.h"
#include "src/engine_ext/BitWriter.h"

namespace {

// Counterpart of decodeNode. Values go out as held, so a position scale applied on reading is by
// now part of them.
void WriteNode(BitWriter& w, const engine::BaseData& node) {
    w.WriteFloat(node.x);
    w.WriteFloat(node.y);
    w.WriteInt(node.zOrder);
    w.WriteFloat(node.skewX);
    w.WriteFloat(node.skewY);
    w.WriteFloat(node.scaleX);
    w.WriteFloat(node.scaleY);
    w.WriteBool(node.isUseColorInfo);
    if (node.isUseColorInfo) {
        w.WriteInt(node.a);
        w.WriteInt(node.r);
        w.WriteInt(node.g);
        w.WriteInt(node.b);
    }
}

// Skin scale goes before skew here, unlike in WriteNode. A type other than these three is written
// as its number alone, and the reader expects nothing after it.
void WriteDisplay(BitWriter& w, const engine::DisplayData& display) {
    w.WriteInt(display.displayType);
    if (display.displayType == static_cast<int>(engine::DisplayType::Sprite)) {
        w.WriteString(display.displayName);
        w.WriteFloat(display.skinData.x);
        w.WriteFloat(display.skinData.y);
        w.WriteFloat(display.skinData.scaleX);
        w.WriteFloat(display.skinData.scaleY);
        w.WriteFloat(display.skinData.skewX);
        w.WriteFloat(display.skinData.skewY);
    } else if (display.displayType == static_cast<int>(engine::DisplayType::Armature)) {
        w.WriteString(display.displayName);
    } else if (display.displayType == static_cast<int>(engine::DisplayType::Particle)) {
        w.WriteString(display.plist);
    }
}

// A duration is measured from a frame to the one after it, so in older data the last frame gets no
// record: three frames held give a count of 2, with the distances from first to second and from
// second to third.
void WriteMovementBone(BitWriter& w, const engine::MovementBoneData& bone, float version) {
    const bool durations = version < engine::kArmatureVersionFrameIndex;
    // The empty check keeps 0 - 1 from wrapping around in size_t.
    const size_t count = durations && !bone.frames.empty() ? bone.frames.size() - 1 : bone.frames.size();
    w.WriteFloat(bone.delay);
    w.WriteString(bone.name);
    w.WriteInt(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const engine::FrameData& frame = bone.frames[i];
        WriteNode(w, frame);
        w.WriteInt(frame.tweenEasing);
        w.WriteInt(frame.displayIndex);
        w.WriteInt(frame.blendType);
        w.WriteBool(frame.isTween);
        w.WriteString(frame.event);
        // With durations, `count` is one less than the list's size, so `i + 1` stays inside it.
        w.WriteInt(durations ? engine::armatureFrameDistance(frame, bone.frames[i + 1]) : frame.frameID);
    }
}

}  // namespace

std::vector<unsigned char> BinaryArmatureWriter::Write(const engine::ArmatureFileContents& contents) {
    BitWriter w;
    float version = engine::kArmatureDefaultVersion;
    w.WriteInt(static_cast<int>(contents.armatures.size()));
    for (const auto& armature : contents.armatures) {
        // The reader lets each armature replace the version in the same way, so both sides end
        // with the last one, or with the default when there is no armature.
        version = armature->dataVersion;
        w.WriteString(armature->name);
        w.WriteFloat(armature->dataVersion);
        w.WriteInt(static_cast<int>(armature->bones.size()));
        for (const engine::BoneData& bone : armature->bones) {
            WriteNode(w, bone);
            w.WriteString(bone.name);
            w.WriteString(bone.parentName);
            w.WriteInt(static_cast<int>(bone.displays.size()));
            for (const engine::DisplayData& display : bone.displays) WriteDisplay(w, display);
        }
    }
    w.WriteInt(static_cast<int>(contents.animations.size()));
    for (const auto& animation : contents.animations) {
        w.WriteString(animation->name);
        w.WriteInt(static_cast<int>(animation->movements.size()));
        for (const engine::MovementData& movement : animation->movements) {
            w.WriteBool(movement.loop);
            w.WriteInt(movement.durationTween);
            w.WriteInt(movement.durationTo);
            w.WriteInt(movement.duration);
            w.WriteFloat(movement.scale);
            w.WriteInt(movement.tweenEasing);
            w.WriteString(movement.name);
            w.WriteInt(static_cast<int>(movement.bones.size()));
            for (const engine::MovementBoneData& bone : movement.bones) WriteMovementBone(w, bone, version);
        }
    }
    w.WriteInt(static_cast<int>(contents.textures.size()));
    for (const auto& texture : contents.textures) {
        w.WriteString(texture->name);
        w.WriteFloat(texture->width);
        w.WriteFloat(texture->height);
        w.WriteFloat(texture->pivotX);
        w.WriteFloat(texture->pivotY);
        w.WriteInt(static_cast<int>(texture->contours.size()));
        for (const engine::ContourData& contour : texture->contours) {
            w.WriteInt(static_cast<int>(contour.vertices.size()));
            for (const engine::Vec2& vertex : contour.vertices) {
                w.WriteFloat(vertex.x);
                w.WriteFloat(vertex.y);
            }
        }
    }
    // An empty list is written as a count of 0. A name in the list must not be empty, because the
    // reader stops there.
    w.WriteInt(static_cast<int>(contents.spriteSheets.size()));
    for (const std::string& sheet : contents.spriteSheets) w.WriteString(sheet);
    return w.GetBytes();
}
