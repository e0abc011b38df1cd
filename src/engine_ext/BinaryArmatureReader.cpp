/*
 * Decodes a binary armature file held in memory in one forward pass, with a function for each kind
 * of record that reads its fields in the order they are stored. The data has no tags or offsets,
 * so a field read out of turn shifts everything after it, and BinaryArmatureWriter has to keep the
 * same order. Counts come before their records and go through decodeCount; a failure returns false
 * up the whole call chain, and Read then drops what was built. Armatures come first because the
 * version they carry decides how the frames of the animations are understood.
 */
#include "src/engine_ext/BinaryArmatureReader.h"

#include <memory>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureVersion.h"
#include "src/engine_ext/BitReader.h"

namespace {

// The fewest bytes each record takes (every field is at least one byte), which bounds its count.
constexpr size_t kMinArmatureBytes = 3;
// The shared node fields take 8 (seven numbers and the colour flag); the name, the parent name and
// the display count make 11. An empty string still takes one byte, for its length.
constexpr size_t kMinBoneBytes = 11;
constexpr size_t kMinDisplayBytes = 1;
constexpr size_t kMinAnimationBytes = 2;
constexpr size_t kMinMovementBytes = 8;
constexpr size_t kMinMovementBoneBytes = 3;
// 8 for the node, then three integers, the tween flag, the event and the closing integer. A
// minimum set higher than a record can really be would reject good files.
constexpr size_t kMinFrameBytes = 14;
constexpr size_t kMinTextureBytes = 6;
constexpr size_t kMinContourBytes = 1;
constexpr size_t kMinVertexBytes = 2;
constexpr size_t kMinSheetBytes = 1;

}  // namespace

bool BinaryArmatureReader::Read(const unsigned char* data, size_t size, const Options& options,
                                engine::ArmatureFileContents& out) {
    // Cleared first, so a failed read leaves the caller with empty contents and not with those of
    // an earlier call.
    out = engine::ArmatureFileContents();
    if (!data || size == 0) return false;
    FastBitReader reader(data, size);
    BinaryArmatureReader decoder(reader, options);
    decoder.version_ = engine::kArmatureDefaultVersion;
    engine::ArmatureFileContents contents;
    if (!decoder.decodeFile(contents)) return false;
    out = std::move(contents);
    return true;
}

bool BinaryArmatureReader::AddDataFromBFile(const unsigned char* data, size_t size, const std::string& filePath,
                                            Options options, engine::ArmatureDataManager& manager,
                                            std::vector<std::string>& sheetNames) {
    sheetNames.clear();
    // Has to be set before Read, which puts this folder in front of particle file names as it
    // meets them. `options` is a copy, so the caller's own stays as it was.
    options.read.fileFolder = engine::armatureFileFolder(filePath);
    engine::ArmatureFileContents contents;
    if (!Read(data, size, options, contents)) return false;
    manager.addFileContents(contents, filePath);
    // Taken only after the manager has been given the contents, since the move takes the list out
    // of them.
    sheetNames = std::move(contents.spriteSheets);
    return true;
}

// Refuses a negative count, or one the remaining bytes cannot hold, before a vector is sized by
// it. With 30 bytes left, at most 30 / 11 = 2 bones pass. Dividing what is left avoids the
// overflow that multiplying the count could bring. A count of 0 passes even at the end of the
// data.
bool BinaryArmatureReader::decodeCount(size_t minBytes, int& count) {
    return reader_.LoadInt(count) && count >= 0 && static_cast<size_t>(count) <= reader_.GetRemaining() / minBytes;
}

bool BinaryArmatureReader::decodeFile(engine::ArmatureFileContents& out) {
    int count = 0;
    if (!decodeCount(kMinArmatureBytes, count)) return false;
    out.armatures.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto armature = std::make_shared<engine::ArmatureData>();
        if (!decodeArmature(*armature)) return false;
        out.armatures.push_back(std::move(armature));
    }
    if (!decodeCount(kMinAnimationBytes, count)) return false;
    out.animations.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto animation = std::make_shared<engine::AnimationData>();
        if (!decodeAnimation(*animation)) return false;
        out.animations.push_back(std::move(animation));
    }
    if (!decodeCount(kMinTextureBytes, count)) return false;
    out.textures.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto texture = std::make_shared<engine::TextureData>();
        if (!decodeTexture(*texture)) return false;
        out.textures.push_back(std::move(texture));
    }
    // A file written without its sheet list simply ends here.
    if (!options_.withSpriteSheets || reader_.GetRemaining() == 0) return true;
    if (!decodeCount(kMinSheetBytes, count)) return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!reader_.LoadStringEx(name)) return false;
        // The list may turn out shorter than its count: a count of 3 followed by "a" and an empty
        // name gives one sheet.
        if (name.empty()) break;
        out.spriteSheets.push_back(std::move(name));
    }
    return true;
}

// Reads the fields that bones and frames share. The colour values are stored only when the flag is
// set, in the order a, r, g, b; without it the node keeps the ones it was made with.
bool BinaryArmatureReader::decodeNode(engine::BaseData& node) {
    const float scale = options_.read.positionScale;
    bool ok = reader_.LoadFloat(node.x) && reader_.LoadFloat(node.y) && reader_.LoadInt(node.zOrder) &&
              reader_.LoadFloat(node.skewX) && reader_.LoadFloat(node.skewY) && reader_.LoadFloat(node.scaleX) &&
              reader_.LoadFloat(node.scaleY) && reader_.LoadBool(node.isUseColorInfo);
    // Only x and y take the position scale: a stored 10 with a scale of 2 becomes 20.
    node.x *= scale;
    node.y *= scale;
    if (ok && node.isUseColorInfo)
        ok = reader_.LoadInt(node.a) && reader_.LoadInt(node.r) && reader_.LoadInt(node.g) && reader_.LoadInt(node.b);
    return ok;
}

bool BinaryArmatureReader::decodeArmature(engine::ArmatureData& armature) {
    int count = 0;
    if (!reader_.LoadStringEx(armature.name) || !reader_.LoadFloat(armature.dataVersion)) return false;
    // Kept in the reader because the animations, which come later, carry no version of their own.
    version_ = armature.dataVersion;
    if (!decodeCount(kMinBoneBytes, count)) return false;
    armature.bones.resize(static_cast<size_t>(count));
    for (engine::BoneData& bone : armature.bones)
        if (!decodeBone(bone)) return false;
    return true;
}

bool BinaryArmatureReader::decodeBone(engine::BoneData& bone) {
    int count = 0;
    if (!decodeNode(bone) || !reader_.LoadStringEx(bone.name) || !reader_.LoadStringEx(bone.parentName) ||
        !decodeCount(kMinDisplayBytes, count))
        return false;
    bone.displays.resize(static_cast<size_t>(count));
    for (engine::DisplayData& display : bone.displays)
        if (!decodeBoneDisplay(display)) return false;
    return true;
}

// The type decides which fields follow, so a type added here needs the same fields in
// WriteDisplay. The skin is stored with scale before skew, the reverse of decodeNode.
bool BinaryArmatureReader::decodeBoneDisplay(engine::DisplayData& display) {
    if (!reader_.LoadInt(display.displayType)) return false;
    engine::BaseData& skin = display.skinData;
    switch (display.displayType) {
        case static_cast<int>(engine::DisplayType::Sprite): {
            const float scale = options_.read.positionScale;
            const bool ok = reader_.LoadStringEx(display.displayName) && reader_.LoadFloat(skin.x) &&
                            reader_.LoadFloat(skin.y) && reader_.LoadFloat(skin.scaleX) &&
                            reader_.LoadFloat(skin.scaleY) && reader_.LoadFloat(skin.skewX) &&
                            reader_.LoadFloat(skin.skewY);
            skin.x *= scale;
            skin.y *= scale;
            return ok;
        }
        case static_cast<int>(engine::DisplayType::Armature):
            return reader_.LoadStringEx(display.displayName);
        case static_cast<int>(engine::DisplayType::Particle): {
            std::string plist;
            if (!reader_.LoadStringEx(plist)) return false;
            // The two are joined as they are, with no separator added.
            display.plist = options_.read.fileFolder + plist;
            return true;
        }
        default:
            // Shown as an empty sprite; nothing more is stored for it.
            return true;
    }
}

bool BinaryArmatureReader::decodeAnimation(engine::AnimationData& animation) {
    int count = 0;
    if (!reader_.LoadStringEx(animation.name) || !decodeCount(kMinMovementBytes, count)) return false;
    animation.movements.resize(static_cast<size_t>(count));
    for (engine::MovementData& movement : animation.movements)
        if (!decodeMovement(movement)) return false;
    return true;
}

// The bone count is read last, so it is checked against only the bytes left for the bones and what
// follows them.
bool BinaryArmatureReader::decodeMovement(engine::MovementData& movement) {
    int count = 0;
    if (!reader_.LoadBool(movement.loop) || !reader_.LoadInt(movement.durationTween) ||
        !reader_.LoadInt(movement.durationTo) || !reader_.LoadInt(movement.duration) ||
        !reader_.LoadFloat(movement.scale) || !reader_.LoadInt(movement.tweenEasing) ||
        !reader_.LoadStringEx(movement.name) || !decodeCount(kMinMovementBoneBytes, count))
        return false;
    movement.bones.resize(static_cast<size_t>(count));
    for (engine::MovementBoneData& bone : movement.bones)
        if (!decodeMovementBone(bone)) return false;
    return true;
}

bool BinaryArmatureReader::decodeMovementBone(engine::MovementBoneData& bone) {
    int count = 0;
    if (!reader_.LoadFloat(bone.delay) || !reader_.LoadStringEx(bone.name) || !decodeCount(kMinFrameBytes, count))
        return false;
    bone.frames.resize(static_cast<size_t>(count));
    for (engine::FrameData& frame : bone.frames)
        if (!decodeFrame(frame)) return false;
    // Works on the bone as a whole, so it runs after the loop. With old data the list can then be
    // longer than `count`.
    engine::applyFrameVersionFixups(bone, version_);
    return true;
}

bool BinaryArmatureReader::decodeFrame(engine::FrameData& frame) {
    if (!decodeNode(frame) || !reader_.LoadInt(frame.tweenEasing) || !reader_.LoadInt(frame.displayIndex) ||
        !reader_.LoadInt(frame.blendType) || !reader_.LoadBool(frame.isTween) || !reader_.LoadStringEx(frame.event))
        return false;
    // One integer closes the frame whatever the version, so only its meaning changes: a duration
    // in older data, a frame index otherwise. The choice never moves the reader's position.
    return reader_.LoadInt(version_ < engine::kArmatureVersionFrameIndex ? frame.duration : frame.frameID);
}

// Size, pivot and contour points are kept as stored; the position scale is not applied to them.
bool BinaryArmatureReader::decodeTexture(engine::TextureData& texture) {
    int count = 0;
    if (!reader_.LoadStringEx(texture.name) || !reader_.LoadFloat(texture.width) ||
        !reader_.LoadFloat(texture.height) || !reader_.LoadFloat(texture.pivotX) ||
        !reader_.LoadFloat(texture.pivotY) || !decodeCount(kMinContourBytes, count))
        return false;
    texture.contours.resize(static_cast<size_t>(count));
    for (engine::ContourData& contour : texture.contours)
        if (!decodeContour(contour)) return false;
    return true;
}

bool BinaryArmatureReader::decodeContour(engine::ContourData& contour) {
    int count = 0;
    // With 9 bytes left, 9 / 2 = 4 vertices are the most that pass. A contour without vertices is
    // accepted.
    if (!decodeCount(kMinVertexBytes, count)) return false;
    contour.vertices.resize(static_cast<size_t>(count));
    for (engine::Vec2& vertex : contour.vertices)
        if (!reader_.LoadFloat(vertex.x) || !reader_.LoadFloat(vertex.y)) return false;
    return true;
}
