/*
 * Turns armatures, animations, textures and sheet names held in memory into indented JSON text.
 * The public function walks the contents top down, while the helpers add one key with its value,
 * or one nested record, to whatever object or array is open at that moment. They share a single
 * RapidJSON writer, which relies on strict order: inside an object a key, then exactly one value,
 * and each start matched by its end. Armatures go first because the last one's version decides how
 * the animations' key frames are stored.
 */
#include "engine/armature/ArmatureJsonWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>

#include "engine/armature/ArmatureVersion.h"

namespace engine {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void key(Writer& w, const char* name) {
    w.Key(name);
}
// The shortest decimal that reads back (through double, as the reader reads) as the same float, so
// an export's 0.5 or 0.01 stays as written.
void number(Writer& w, const char* name, float value) {
    w.Key(name);
    char text[32];
    int length = 0;
    // Nine significant digits identify any finite float, so the last round needs no check of its
    // own. 0.1f passes at six digits as 0.1; 16777216 gives 1.67772e+07 at six, which reads as
    // 16777200, and passes only at eight.
    for (int digits = 6; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value) break;
    }
    // Written raw because the writer's own Double() would format the widened value, giving
    // 0.10000000149011612 for 0.1f.
    w.RawValue(text, static_cast<size_t>(length), rapidjson::kNumberType);
}
void integer(Writer& w, const char* name, int value) {
    w.Key(name);
    w.Int(value);
}
void text(Writer& w, const char* name, const std::string& value) {
    w.Key(name);
    // Passing the length keeps a NUL inside the value from cutting the string short.
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Opens no object of its own: the keys land in the caller's, so bones and frames can add theirs
// beside them.
void writeNode(Writer& w, const BaseData& node) {
    number(w, "x", node.x);
    number(w, "y", node.y);
    integer(w, "z", node.zOrder);
    number(w, "kX", node.skewX);
    number(w, "kY", node.skewY);
    number(w, "cX", node.scaleX);
    number(w, "cY", node.scaleY);
    // The presence of "color" is what carries isUseColorInfo, so a flagged colour is written even
    // when all four channels are 255.
    if (node.isUseColorInfo) {
        key(w, "color");
        w.StartObject();
        integer(w, "a", node.a);
        integer(w, "r", node.r);
        integer(w, "g", node.g);
        integer(w, "b", node.b);
        w.EndObject();
    }
}

// The type decides which fields follow; a display of some other type is stored as its displayType
// alone. The plist goes out as held, with any folder that reading put in front of it.
void writeDisplay(Writer& w, const DisplayData& display) {
    w.StartObject();
    integer(w, "displayType", display.displayType);
    if (display.displayType == static_cast<int>(DisplayType::Sprite)) {
        text(w, "name", display.displayName);
        // An array of exactly one skin, because the format keeps a list where the model holds a
        // single skinData.
        key(w, "skin_data");
        w.StartArray();
        w.StartObject();
        number(w, "x", display.skinData.x);
        number(w, "y", display.skinData.y);
        number(w, "cX", display.skinData.scaleX);
        number(w, "cY", display.skinData.scaleY);
        number(w, "kX", display.skinData.skewX);
        number(w, "kY", display.skinData.skewY);
        w.EndObject();
        w.EndArray();
    } else if (display.displayType == static_cast<int>(DisplayType::Armature)) {
        text(w, "name", display.displayName);
    } else if (display.displayType == static_cast<int>(DisplayType::Particle)) {
        text(w, "plist", display.plist);
    }
    w.EndObject();
}

// Undoes the index form for old data: frames held at 0, 5 and 8, the last being the appended copy,
// are written as two frames with "dr" 5 and 3. Newer data writes each frame with its own frameID.
void writeFrames(Writer& w, const MovementBoneData& bone, float version) {
    const bool durations = version < kArmatureVersionFrameIndex;
    // Old data: the last frame is the copy reading appended; each frame's duration is the distance to the next.
    const size_t count = durations && !bone.frames.empty() ? bone.frames.size() - 1 : bone.frames.size();
    key(w, "frame_data");
    w.StartArray();
    // When durations are written, count is one less than the number of frames, so frames[i + 1]
    // exists in every round.
    for (size_t i = 0; i < count; ++i) {
        const FrameData& frame = bone.frames[i];
        w.StartObject();
        writeNode(w, frame);
        integer(w, "twE", frame.tweenEasing);
        integer(w, "dI", frame.displayIndex);
        integer(w, "bd", frame.blendType);
        key(w, "tweenFrame");
        w.Bool(frame.isTween);
        text(w, "evt", frame.event);
        if (durations)
            integer(w, "dr", armatureFrameDistance(frame, bone.frames[i + 1]));
        else
            integer(w, "fi", frame.frameID);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

std::string ArmatureJsonWriter::write(const ArmatureFileContents& contents) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 1);
    w.StartObject();
    float version = kArmatureDefaultVersion;
    key(w, "armature_data");
    w.StartArray();
    for (const auto& armature : contents.armatures) {
        // Overwritten by each armature, so with versions 0.2 and then 1.0 all animations are
        // written with frame indexes. Reading picks the version the same way, so the two must
        // change together.
        version = armature->dataVersion;
        w.StartObject();
        text(w, "name", armature->name);
        // The exact round trip of number() matters here: a version read back slightly below 0.3f
        // would make the reader expect durations.
        number(w, "version", armature->dataVersion);
        key(w, "bone_data");
        w.StartArray();
        for (const BoneData& bone : armature->bones) {
            w.StartObject();
            writeNode(w, bone);
            text(w, "name", bone.name);
            text(w, "parent", bone.parentName);
            key(w, "display_data");
            w.StartArray();
            for (const DisplayData& display : bone.displays) writeDisplay(w, display);
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    key(w, "animation_data");
    w.StartArray();
    for (const auto& animation : contents.animations) {
        w.StartObject();
        text(w, "name", animation->name);
        key(w, "mov_data");
        w.StartArray();
        for (const MovementData& movement : animation->movements) {
            w.StartObject();
            text(w, "name", movement.name);
            key(w, "lp");
            w.Bool(movement.loop);
            integer(w, "drTW", movement.durationTween);
            integer(w, "to", movement.durationTo);
            integer(w, "dr", movement.duration);
            number(w, "sc", movement.scale);
            integer(w, "twE", movement.tweenEasing);
            key(w, "mov_bone_data");
            w.StartArray();
            for (const MovementBoneData& bone : movement.bones) {
                w.StartObject();
                text(w, "name", bone.name);
                number(w, "dl", bone.delay);
                writeFrames(w, bone, version);
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    key(w, "texture_data");
    w.StartArray();
    for (const auto& texture : contents.textures) {
        w.StartObject();
        text(w, "name", texture->name);
        number(w, "width", texture->width);
        number(w, "height", texture->height);
        number(w, "pX", texture->pivotX);
        number(w, "pY", texture->pivotY);
        key(w, "contour_data");
        w.StartArray();
        for (const ContourData& contour : texture->contours) {
            w.StartObject();
            key(w, "vertex");
            w.StartArray();
            for (const Vec2& vertex : contour.vertices) {
                w.StartObject();
                number(w, "x", vertex.x);
                number(w, "y", vertex.y);
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    key(w, "config_file_path");
    w.StartArray();
    for (const std::string& sheet : contents.spriteSheets)
        w.String(sheet.data(), static_cast<rapidjson::SizeType>(sheet.size()));
    w.EndArray();
    w.EndObject();
    // Copies the text out, since the buffer's memory ends with this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
