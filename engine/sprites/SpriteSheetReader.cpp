/*
 * Turns a property-list sheet into a list of frames, or into one error line. The reader checks the
 * top level and picks the format, then for each entry has readFrame pull the keys through a
 * FrameFields helper and insideTexture compare the result with the texture. The helper lets a
 * frame's keys be read straight through: a failed getter returns a default and marks the frame as
 * failed, and readFrame looks at that mark once, at its end. Results gather in a local and are
 * moved out only on success.
 */
#include "engine/sprites/SpriteSheetReader.h"

#include <cmath>
#include <utility>

#include "engine/plist/PlistGeometry.h"

namespace engine {

namespace {

// Reads the keys of one frame dictionary; each getter records the first failure and reports it.
class FrameFields {
public:
    // Holds references only: the dictionary, name and error string must outlive this object, as
    // they do within one readFrame call.
    FrameFields(const PlistValue& frame, const std::string& frameName, std::string& error)
        : frame_(frame), frameName_(frameName), error_(error) {}

    bool ok() const { return ok_; }

    // A number (integer or real) that is finite as a float; `fallback` when the key is absent and optional.
    float number(const char* key, bool required, float fallback = 0.0f) {
        const PlistValue* value = present(key, required);
        if (!value) return fallback;
        // Narrowed before the finite test, so that a real too large for a float, such as 1e300, is
        // refused rather than kept as infinity.
        const float n = static_cast<float>(value->asNumber());
        if (!value->isNumber() || !std::isfinite(n)) return fail(key, "is not a number"), fallback;
        return n;
    }
    bool boolean(const char* key) {
        const PlistValue* value = present(key, false);
        if (!value) return false;
        if (!value->isBoolean()) return fail(key, "is not a boolean"), false;
        return value->asBoolean();
    }
    Rect rect(const char* key) {
        Rect r;
        const PlistValue* value = present(key, true);
        if (value && (!value->isString() || !parsePlistRect(value->asString(), r)))
            fail(key, "is not a \"{{x,y},{w,h}}\"");
        return r;
    }
    Vec2 point(const char* key) {
        Vec2 p;
        const PlistValue* value = present(key, false);
        if (value && (!value->isString() || !parsePlistPoint(value->asString(), p))) fail(key, "is not a \"{x,y}\"");
        return p;
    }
    Size size(const char* key, const Size& fallback) {
        Size s = fallback;
        const PlistValue* value = present(key, false);
        if (value && (!value->isString() || !parsePlistSize(value->asString(), s))) fail(key, "is not a \"{w,h}\"");
        return s;
    }
    std::vector<std::string> names(const char* key) {
        std::vector<std::string> out;
        const PlistValue* value = present(key, false);
        if (!value) return out;
        if (!value->isArray()) return fail(key, "is not an array"), out;
        for (const PlistValue& item : value->asArray()) {
            // The names gathered so far go back with the failure, but read then refuses the whole
            // sheet, so they are not used.
            if (!item.isString()) return fail(key, "holds something that is not a string"), out;
            out.push_back(item.asString());
        }
        return out;
    }

private:
    const PlistValue* present(const char* key, bool required) {
        const PlistValue* value = frame_.find(key);
        if (!value && required) fail(key, "is missing");
        return value;
    }
    void fail(const char* key, const char* what) {
        // For a frame "hero" without its width the line reads: frame "hero": "width" is missing.
        if (!ok_) return;
        ok_ = false;
        error_ = "frame \"" + frameName_ + "\": \"" + key + "\" " + what;
    }

    const PlistValue& frame_;
    const std::string& frameName_;
    std::string& error_;
    bool ok_ = true;
};

// The caller sets frame.name beforehand, since the messages quote it. The format has been checked
// by read to be 0 to 3, so default stands for 3.
bool readFrame(const PlistValue& dict, int format, SheetFrame& frame, std::string& error) {
    FrameFields fields(dict, frame.name, error);
    switch (format) {
        case 0: {
            const float x = fields.number("x", true), y = fields.number("y", true);
            const float w = fields.number("width", true), h = fields.number("height", true);
            frame.rect = Rect(x, y, w, h);
            // Offsets default to 0 and original sizes to the frame's own: width 32 with no
            // originalWidth gives 32, while originalWidth -40 gives 40.
            frame.offset = Vec2(fields.number("offsetX", false), fields.number("offsetY", false));
            // Old tools wrote the original size negative at times; its magnitude is what counts.
            frame.originalSize = Size(std::fabs(fields.number("originalWidth", false, w)),
                                      std::fabs(fields.number("originalHeight", false, h)));
            break;
        }
        case 1:
        case 2:
            frame.rect = fields.rect("frame");
            // In format 1 a "rotated" entry is not read at all, whatever its kind.
            frame.rotated = format == 2 && fields.boolean("rotated");
            frame.offset = fields.point("offset");
            frame.originalSize = fields.size("sourceSize", frame.rect.size);
            break;
        default: {
            const Rect textureRect = fields.rect("textureRect");
            const Size spriteSize = fields.size("spriteSize", textureRect.size);
            // The corner comes from textureRect but the size from spriteSize: {{10,20},{64,32}}
            // with {60,30} gives a 60x30 rectangle at 10,20. Without spriteSize the size of
            // textureRect is used.
            frame.rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            frame.rotated = fields.boolean("textureRotated");
            frame.offset = fields.point("spriteOffset");
            frame.originalSize = fields.size("spriteSourceSize", spriteSize);
            frame.aliases = fields.names("aliases");
            break;
        }
    }
    return fields.ok();
}

// The texels of the frame (a rotated frame covers height x width) must lie inside the texture.
bool insideTexture(const SheetFrame& frame, int width, int height, std::string& error) {
    const Rect& r = frame.rect;
    // The rectangle keeps the upright size while the texels lie turned. A 100x40 frame at x 200 in
    // a texture 256 pixels wide covers 200 to 240 when rotated and fits; unrotated it would end at
    // 300 and be refused.
    const float coveredW = frame.rotated ? r.size.height : r.size.width;
    const float coveredH = frame.rotated ? r.size.width : r.size.height;
    // Signs are tested first: a negative width would pull the right edge inwards and could pass
    // the bounds test below.
    if (r.size.width < 0 || r.size.height < 0 || frame.originalSize.width < 0 || frame.originalSize.height < 0) {
        error = "frame \"" + frame.name + "\" has a negative size";
        return false;
    }
    // Touching the far edge is allowed, so one frame may cover the whole texture.
    if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + coveredW > static_cast<float>(width) ||
        r.origin.y + coveredH > static_cast<float>(height)) {
        error = "frame \"" + frame.name + "\" lies outside the " + std::to_string(width) + "x" +
                std::to_string(height) + " texture";
        return false;
    }
    return true;
}

}  // namespace

// Can be called ahead of read, which needs the size of the texture this name leads to. A name that
// is not a string is refused later, by read.
std::string SpriteSheetReader::textureFileName(const PlistValue& sheet) {
    const PlistValue* metadata = sheet.find("metadata");
    const PlistValue* name = metadata ? metadata->find("textureFileName") : nullptr;
    return name ? name->asString() : std::string();
}

bool SpriteSheetReader::read(const PlistValue& sheet, int textureWidth, int textureHeight, SheetContents& out,
                             std::string& error) {
    if (!sheet.isDictionary()) {
        error = "the sheet is not a dictionary";
        return false;
    }
    SheetContents contents;
    if (const PlistValue* metadata = sheet.find("metadata")) {
        if (!metadata->isDictionary()) {
            error = "\"metadata\" is not a dictionary";
            return false;
        }
        if (const PlistValue* format = metadata->find("format")) {
            if (!format->isInteger() || format->asInteger() < 0 || format->asInteger() > 3) {
                error = "\"format\" is not one of 0, 1, 2, 3";
                return false;
            }
            contents.format = static_cast<int>(format->asInteger());
        }
        if (const PlistValue* name = metadata->find("textureFileName")) {
            if (!name->isString()) {
                error = "\"textureFileName\" is not a string";
                return false;
            }
            contents.textureFileName = name->asString();
        }
    }
    const PlistValue* frames = sheet.find("frames");
    // An empty dictionary passes and gives a sheet without frames.
    if (!frames || !frames->isDictionary()) {
        error = "\"frames\" is missing or not a dictionary";
        return false;
    }
    for (const PlistValue::Entry& entry : frames->asDictionary()) {
        SheetFrame frame;
        frame.name = entry.first;
        if (!entry.second.isDictionary()) {
            error = "frame \"" + entry.first + "\" is not a dictionary";
            return false;
        }
        if (!readFrame(entry.second, contents.format, frame, error)) return false;
        if (!insideTexture(frame, textureWidth, textureHeight, error)) return false;
        contents.frames.push_back(std::move(frame));
    }
    out = std::move(contents);
    return true;
}

}  // namespace engine
