/*
 * Parses armature XML into the shared in-memory model with pugixml. One pass goes through
 * armatures, animations, textures and sheets, and small helpers turn single elements into records.
 * The order matters for the first two: the version left by the last armature decides how key
 * frames are read and repaired. Missing elements need no checks, because pugixml hands back null
 * nodes whose attributes give the fallback and whose child lists are empty.
 */
#include "engine/armature/ArmatureXmlReader.h"

#include <pugixml.hpp>

#include "engine/armature/ArmatureVersion.h"

namespace engine {

namespace {

float number(const pugi::xml_node& node, const char* name, float fallback) {
    return node.attribute(name).as_float(fallback);
}

int integer(const pugi::xml_node& node, const char* name, int fallback) {
    return node.attribute(name).as_int(fallback);
}

// Only the offsets take positionScale: with 0.5, an x of 40 becomes 20, while skews and scales
// stay as stored.
void readNode(const pugi::xml_node& node, float positionScale, BaseData& data) {
    data.x = number(node, "x", 0.0f) * positionScale;
    data.y = number(node, "y", 0.0f) * positionScale;
    data.zOrder = integer(node, "z", 0);
    data.skewX = number(node, "kX", 0.0f);
    data.skewY = number(node, "kY", 0.0f);
    data.scaleX = number(node, "cX", 1.0f);
    data.scaleY = number(node, "cY", 1.0f);
    pugi::xml_node color = node.child("color");
    if (color) {
        // An empty color element still sets the flag, with all four channels at 255, which leaves
        // the colour it is multiplied with unchanged.
        data.isUseColorInfo = true;
        data.a = integer(color, "a", 255);
        data.r = integer(color, "r", 255);
        data.g = integer(color, "g", 255);
        data.b = integer(color, "b", 255);
    }
}

DisplayData readDisplay(const pugi::xml_node& node, const ArmatureReadOptions& options) {
    DisplayData display;
    display.displayType = integer(node, "displayType", 0);
    if (display.displayType == static_cast<int>(DisplayType::Sprite)) {
        display.displayName = node.attribute("name").as_string();
        // Without a skin element this is a null node, and the reads below give zero offset, zero
        // skew and scale 1.
        pugi::xml_node skin = node.child("skin");
        display.skinData.x = number(skin, "x", 0.0f) * options.positionScale;
        display.skinData.y = number(skin, "y", 0.0f) * options.positionScale;
        display.skinData.scaleX = number(skin, "cX", 1.0f);
        display.skinData.scaleY = number(skin, "cY", 1.0f);
        display.skinData.skewX = number(skin, "kX", 0.0f);
        display.skinData.skewY = number(skin, "kY", 0.0f);
    } else if (display.displayType == static_cast<int>(DisplayType::Armature)) {
        display.displayName = node.attribute("name").as_string();
    } else if (display.displayType == static_cast<int>(DisplayType::Particle)) {
        // Folder and name are joined as they are, so a folder that is not empty has to bring its
        // own separator.
        display.plist = options.fileFolder + node.attribute("plist").as_string();
    }
    return display;
}

// Fills either duration or frameID, depending on the version. A duration is only an intermediate
// value here: applyFrameVersionFixups later turns it into a frameID.
FrameData readFrame(const pugi::xml_node& node, float positionScale, float version) {
    FrameData frame;
    readNode(node, positionScale, frame);
    frame.tweenEasing = integer(node, "twE", 0);
    frame.displayIndex = integer(node, "dI", 0);
    frame.blendType = integer(node, "bd", 0);
    frame.isTween = node.attribute("tweenFrame").as_bool(true);
    frame.event = node.attribute("evt").as_string();
    if (version < kArmatureVersionFrameIndex)
        frame.duration = integer(node, "dr", 1);
    else
        frame.frameID = integer(node, "fi", 0);
    return frame;
}

}  // namespace

bool ArmatureXmlReader::read(const char* text, size_t length, const ArmatureReadOptions& options,
                             ArmatureFileContents& out, std::string& reason) {
    // Cleared before anything can fail, so a caller never sees contents of an earlier read after a
    // false return.
    out = ArmatureFileContents();
    pugi::xml_document document;
    // load_buffer parses a private copy, so the caller's text is not modified.
    if (!document.load_buffer(text, length)) {
        reason = "not XML";
        return false;
    }
    pugi::xml_node skeleton = document.child("skeleton");
    if (!skeleton) {
        reason = "no <skeleton> element";
        return false;
    }
    const float fileVersion = number(skeleton, "version", kArmatureDefaultVersion);
    float version = kArmatureDefaultVersion;
    for (pugi::xml_node node : skeleton.child("armatures").children("armature")) {
        auto armature = std::make_shared<ArmatureData>();
        armature->name = node.attribute("name").as_string();
        // The armature's own version wins, then the skeleton's, then kArmatureDefaultVersion.
        armature->dataVersion = number(node, "version", fileVersion);
        // Kept after the loop for the animations. With no armature in the file it stays at
        // kArmatureDefaultVersion, whatever the skeleton says.
        version = armature->dataVersion;
        for (pugi::xml_node boneNode : node.children("b")) {
            BoneData bone;
            readNode(boneNode, options.positionScale, bone);
            bone.name = boneNode.attribute("name").as_string();
            bone.parentName = boneNode.attribute("parent").as_string();
            for (pugi::xml_node display : boneNode.children("d"))
                bone.displays.push_back(readDisplay(display, options));
            armature->bones.push_back(std::move(bone));
        }
        out.armatures.push_back(std::move(armature));
    }
    for (pugi::xml_node node : skeleton.child("animations").children("animation")) {
        auto animation = std::make_shared<AnimationData>();
        animation->name = node.attribute("name").as_string();
        for (pugi::xml_node movementNode : node.children("mov")) {
            MovementData movement;
            movement.name = movementNode.attribute("name").as_string();
            movement.loop = movementNode.attribute("lp").as_bool(true);
            movement.durationTween = integer(movementNode, "drTW", 0);
            movement.durationTo = integer(movementNode, "to", 0);
            movement.duration = integer(movementNode, "dr", 0);
            movement.scale = number(movementNode, "sc", 1.0f);
            movement.tweenEasing = integer(movementNode, "twE", 0);
            for (pugi::xml_node boneNode : movementNode.children("b")) {
                MovementBoneData bone;
                bone.name = boneNode.attribute("name").as_string();
                bone.delay = number(boneNode, "dl", 0.0f);
                for (pugi::xml_node frame : boneNode.children("f"))
                    bone.frames.push_back(readFrame(frame, options.positionScale, version));
                // Has to wait until all frames of the bone are in, since it sums durations and
                // compares neighbours. For old data, "dr" values 5 and 3 give frames at 0 and 5
                // plus a copy of the second at 8.
                applyFrameVersionFixups(bone, version);
                movement.bones.push_back(std::move(bone));
            }
            animation->movements.push_back(std::move(movement));
        }
        out.animations.push_back(std::move(animation));
    }
    for (pugi::xml_node node : skeleton.child("TextureAtlas").children("SubTexture")) {
        auto texture = std::make_shared<TextureData>();
        texture->name = node.attribute("name").as_string();
        texture->width = number(node, "width", 0.0f);
        texture->height = number(node, "height", 0.0f);
        // A missing pivot means 0.5 on that axis, not 0.
        texture->pivotX = number(node, "pX", 0.5f);
        texture->pivotY = number(node, "pY", 0.5f);
        for (pugi::xml_node contourNode : node.children("contour")) {
            ContourData contour;
            // Contour points are taken as stored; positionScale is not applied to them.
            for (pugi::xml_node vertex : contourNode.children("vertex"))
                contour.vertices.emplace_back(number(vertex, "x", 0.0f), number(vertex, "y", 0.0f));
            texture->contours.push_back(std::move(contour));
        }
        out.textures.push_back(std::move(texture));
    }
    for (pugi::xml_node sheet : skeleton.child("sheets").children("sheet")) {
        std::string name = sheet.attribute("name").as_string();
        // A sheet without a name ends the list: later sheets are dropped even if they have names.
        if (name.empty()) break;
        out.spriteSheets.push_back(std::move(name));
    }
    return true;
}

}  // namespace engine
