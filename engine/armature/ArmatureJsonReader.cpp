/*
 * Turns the JSON export of an armature file into ArmatureFileContents. The small helpers at the
 * top fetch one key each and fall back when it is missing or of the wrong type, so a damaged field
 * costs a default value and not the whole file. The read functions above them in level build
 * nodes, displays, frames and movements, and read walks the top-level lists. Armatures must come
 * before animations there, because the armature's version decides how key frames are read.
 */
#include "engine/armature/ArmatureJsonReader.h"

#include <rapidjson/document.h>

#include "engine/armature/ArmatureVersion.h"

namespace engine {

namespace {

using rapidjson::Value;

// The value must be a JSON object, as FindMember requires; callers check this first. The pointer
// stays valid as long as the document does.
const Value* member(const Value& object, const char* key) {
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Numbers beyond what a float holds keep the fallback.
float number(const Value& object, const char* key, float fallback) {
    const Value* value = member(object, key);
    if (!value || !value->IsNumber()) return fallback;
    const double d = value->GetDouble();
    // Converting a double outside the float range is undefined behaviour, so the range is checked
    // before the cast: 1e39 gives the fallback.
    return d >= -3.4e38 && d <= 3.4e38 ? static_cast<float>(d) : fallback;
}

// Fractions are cut toward zero, so 7.9 gives 7 and -7.9 gives -7. A number outside the int range,
// such as 3000000000, fails IsInt and then the range check, and gives the fallback.
int integer(const Value& object, const char* key, int fallback) {
    const Value* value = member(object, key);
    if (!value || !value->IsNumber()) return fallback;
    if (value->IsInt()) return value->GetInt();
    const double d = value->GetDouble();
    return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : fallback;
}

// Accepts true and false as well as numbers, where 0 is false and anything else true.
bool flag(const Value& object, const char* key, bool fallback) {
    const Value* value = member(object, key);
    if (!value) return fallback;
    if (value->IsBool()) return value->GetBool();
    return value->IsNumber() ? value->GetDouble() != 0.0 : fallback;
}

std::string text(const Value& object, const char* key) {
    const Value* value = member(object, key);
    // The explicit length keeps text after an embedded null character.
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// The objects of a list; nothing when the key is missing or not a list.
template <typename Each>
void forEachObject(const Value& object, const char* key, Each each) {
    const Value* list = member(object, key);
    if (!list || !list->IsArray()) return;
    // Items that are not objects are skipped without a placeholder, so later ones move up: in a
    // display list, a null before a sprite gives that sprite the earlier display index.
    for (const Value& item : list->GetArray())
        if (item.IsObject()) each(item);
}

// Shared by bones and key frames. Only the offsets are scaled: with positionScale 0.5 an "x" of 10
// becomes 5, while skews and scale factors pass unchanged.
void readNode(const Value& object, float positionScale, BaseData& node) {
    node.x = number(object, "x", 0.0f) * positionScale;
    node.y = number(object, "y", 0.0f) * positionScale;
    node.zOrder = integer(object, "z", 0);
    node.skewX = number(object, "kX", 0.0f);
    node.skewY = number(object, "kY", 0.0f);
    node.scaleX = number(object, "cX", 1.0f);
    node.scaleY = number(object, "cY", 1.0f);
    const Value* color = member(object, "color");
    // isUseColorInfo is set only when a color object exists, which tells a given colour from a
    // missing one. Channels absent from that object count as 255.
    if (color && color->IsObject()) {
        node.isUseColorInfo = true;
        node.a = integer(*color, "a", 255);
        node.r = integer(*color, "r", 255);
        node.g = integer(*color, "g", 255);
        node.b = integer(*color, "b", 255);
    }
}

DisplayData readDisplay(const Value& object, const ArmatureReadOptions& options) {
    DisplayData display;
    display.displayType = integer(object, "displayType", 0);
    // The switch runs on the raw integer because the file may hold a type outside the enum. Such a
    // display keeps its number and gets no name, skin or plist.
    switch (display.displayType) {
        case static_cast<int>(DisplayType::Sprite): {
            display.displayName = text(object, "name");
            const Value* skins = member(object, "skin_data");
            // Only the first skin entry is used. Without one, skinData keeps its constructed
            // values.
            if (skins && skins->IsArray() && !skins->Empty() && (*skins)[0].IsObject()) {
                const Value& skin = (*skins)[0];
                display.skinData.x = number(skin, "x", 0.0f) * options.positionScale;
                display.skinData.y = number(skin, "y", 0.0f) * options.positionScale;
                display.skinData.scaleX = number(skin, "cX", 1.0f);
                display.skinData.scaleY = number(skin, "cY", 1.0f);
                display.skinData.skewX = number(skin, "kX", 0.0f);
                display.skinData.skewY = number(skin, "kY", 0.0f);
            }
            break;
        }
        case static_cast<int>(DisplayType::Armature):
            display.displayName = text(object, "name");
            break;
        case static_cast<int>(DisplayType::Particle):
            display.plist = options.fileFolder + text(object, "plist");
            break;
        default:
            break;
    }
    return display;
}

// The version selects how a frame's place in time is stored: below kArmatureVersionFrameIndex it
// is a length ("dr", 1 when missing), from there on an index ("fi", 0 when missing). The other of
// the two fields is left as constructed.
FrameData readFrame(const Value& object, float positionScale, float version) {
    FrameData frame;
    readNode(object, positionScale, frame);
    frame.tweenEasing = integer(object, "twE", 0);
    frame.displayIndex = integer(object, "dI", 0);
    frame.blendType = integer(object, "bd", 0);
    frame.isTween = flag(object, "tweenFrame", true);
    frame.event = text(object, "evt");
    if (version < kArmatureVersionFrameIndex)
        frame.duration = integer(object, "dr", 1);
    else
        frame.frameID = integer(object, "fi", 0);
    return frame;
}

// A movement without "lp" loops, and one without "sc" runs at scale 1.
MovementData readMovement(const Value& object, float positionScale, float version) {
    MovementData movement;
    movement.name = text(object, "name");
    movement.loop = flag(object, "lp", true);
    movement.durationTween = integer(object, "drTW", 0);
    movement.durationTo = integer(object, "to", 0);
    movement.duration = integer(object, "dr", 0);
    movement.scale = number(object, "sc", 1.0f);
    movement.tweenEasing = integer(object, "twE", 0);
    forEachObject(object, "mov_bone_data", [&](const Value& boneObject) {
        MovementBoneData bone;
        bone.name = text(boneObject, "name");
        bone.delay = number(boneObject, "dl", 0.0f);
        forEachObject(boneObject, "frame_data",
                      [&](const Value& frame) { bone.frames.push_back(readFrame(frame, positionScale, version)); });
        // Runs after the bone's frame list is complete, since it works on the whole bone, and
        // before the bone is moved into the movement.
        applyFrameVersionFixups(bone, version);
        movement.bones.push_back(std::move(bone));
    });
    return movement;
}

}  // namespace

bool ArmatureJsonReader::read(const char* text_, size_t length, const ArmatureReadOptions& options,
                              ArmatureFileContents& out, std::string& reason) {
    // Emptied first, so a failed parse leaves no records from an earlier read in out.
    out = ArmatureFileContents();
    rapidjson::Document document;
    document.Parse(text_, length);
    // The IsObject check also guards the lookups below, which need an object at the top.
    if (document.HasParseError() || !document.IsObject()) {
        reason = "not a JSON object";
        return false;
    }
    // Holds only for a file without armatures. Each armature overwrites it, with 0 when its
    // "version" is missing, so after several armatures the last one's version applies to all
    // movements.
    float version = kArmatureDefaultVersion;
    forEachObject(document, "armature_data", [&](const Value& object) {
        auto armature = std::make_shared<ArmatureData>();
        armature->name = text(object, "name");
        armature->dataVersion = number(object, "version", 0.0f);
        version = armature->dataVersion;
        forEachObject(object, "bone_data", [&](const Value& boneObject) {
            BoneData bone;
            readNode(boneObject, options.positionScale, bone);
            bone.name = text(boneObject, "name");
            bone.parentName = text(boneObject, "parent");
            // The order of this list sets the display indices that the key frames' "dI" values
            // refer to.
            forEachObject(boneObject, "display_data",
                          [&](const Value& display) { bone.displays.push_back(readDisplay(display, options)); });
            armature->bones.push_back(std::move(bone));
        });
        out.armatures.push_back(std::move(armature));
    });
    // Looked up by key, so it is read after the armatures even when the file writes it before
    // them.
    forEachObject(document, "animation_data", [&](const Value& object) {
        auto animation = std::make_shared<AnimationData>();
        animation->name = text(object, "name");
        forEachObject(object, "mov_data", [&](const Value& movement) {
            animation->movements.push_back(readMovement(movement, options.positionScale, version));
        });
        out.animations.push_back(std::move(animation));
    });
    forEachObject(document, "texture_data", [&](const Value& object) {
        auto texture = std::make_shared<TextureData>();
        texture->name = text(object, "name");
        texture->width = number(object, "width", 0.0f);
        texture->height = number(object, "height", 0.0f);
        texture->pivotX = number(object, "pX", 0.5f);
        texture->pivotY = number(object, "pY", 0.5f);
        // Each contour object yields one contour, even when it has no vertices. Vertices are
        // stored as written, without the position scale.
        forEachObject(object, "contour_data", [&](const Value& contourObject) {
            ContourData contour;
            forEachObject(contourObject, "vertex", [&](const Value& vertex) {
                contour.vertices.emplace_back(number(vertex, "x", 0.0f), number(vertex, "y", 0.0f));
            });
            texture->contours.push_back(std::move(contour));
        });
        out.textures.push_back(std::move(texture));
    });
    // These items are strings, which forEachObject would skip, so the list is walked by hand. A
    // missing list is no error and leaves spriteSheets empty.
    const Value* sheets = member(document, "config_file_path");
    if (sheets && sheets->IsArray())
        for (const Value& sheet : sheets->GetArray()) {
            // An empty name ends the list, as it does in the binary form.
            if (!sheet.IsString() || sheet.GetStringLength() == 0) break;
            out.spriteSheets.emplace_back(sheet.GetString(), sheet.GetStringLength());
        }
    return true;
}

}  // namespace engine
