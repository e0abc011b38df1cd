/*
 * Converts sprite descriptions between JSON text and a binary stream of integers and strings. Both
 * directions follow one fixed order: name, part capacity, batch layer, then images, modules,
 * frames with their parts, and animations with their steps, each list led by its count. The stream
 * carries no field names, so a change to the fields on the writing side must be matched on the
 * reading side. Building checks the JSON through Fields while it writes; dumping walks the bytes
 * through Dumper, which produces JSON as it reads. Failures come back as false with a reason text.
 */
#include "tools/spritetool/SpriteJson.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>

#include "src/engine_ext/BitReader.h"
#include "src/engine_ext/BitWriter.h"

namespace {

using rapidjson::Value;

// Fields of a description: a missing optional field takes its default; a field of the wrong type is
// an error naming it.
struct Fields {
    // Refers to the caller's string, so a failed lookup writes its message straight into
    // BuildSprite's reason. Callers stop at the first false; going on could replace the message
    // with a later one.
    std::string& reason;

    // An absent key puts the fallback into out, and the result then depends only on whether the
    // field was required. A key that is present with the wrong type fails even when optional, so a
    // mistyped value is not quietly replaced by the default.
    bool integer(const Value& object, const char* key, int& out, bool required = true, int fallback = 0) {
        const auto member = object.FindMember(key);
        if (member == object.MemberEnd()) {
            if (required) reason = std::string("missing \"") + key + "\"";
            out = fallback;
            return !required;
        }
        // IsInt holds only for numbers written as integers within the signed 32-bit range: 3.0 and
        // 2147483648 are both refused.
        if (!member->value.IsInt()) {
            reason = std::string("\"") + key + "\" is not a 32-bit integer";
            return false;
        }
        out = member->value.GetInt();
        return true;
    }

    // Strings are optional unless the caller asks otherwise, the reverse of integer; an absent one
    // comes out empty.
    bool text(const Value& object, const char* key, std::string& out, bool required = false) {
        const auto member = object.FindMember(key);
        out.clear();
        if (member == object.MemberEnd()) {
            if (required) reason = std::string("missing \"") + key + "\"";
            return !required;
        }
        if (!member->value.IsString()) {
            reason = std::string("\"") + key + "\" is not a string";
            return false;
        }
        // Passing the length keeps text after an embedded zero character, which a plain C string
        // copy would cut off.
        out.assign(member->value.GetString(), member->value.GetStringLength());
        return true;
    }

    // Returns a pointer into the document, valid only as long as the document is, or null with the
    // reason set. The list must be present but may be empty. Checking every item here lets callers
    // use FindMember on the items, which rapidjson permits on objects only.
    const Value* list(const Value& object, const char* key) {
        const auto member = object.FindMember(key);
        if (member == object.MemberEnd() || !member->value.IsArray()) {
            reason = std::string("\"") + key + "\" is not a list";
            return nullptr;
        }
        for (const Value& item : member->value.GetArray())
            if (!item.IsObject()) {
                reason = std::string("an item of \"") + key + "\" is not an object";
                return nullptr;
            }
        return &member->value;
    }
};

}  // namespace

bool BuildSprite(const std::string& json, std::vector<unsigned char>& out, std::string& reason) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        reason = "not a JSON object";
        return false;
    }
    Fields f{reason};
    std::string name;
    // Each lookup runs only if the one before it succeeded, so reason keeps the first problem, and
    // testing animations alone covers all four lists.
    const Value* images = f.list(doc, "images");
    const Value* modules = images ? f.list(doc, "modules") : nullptr;
    const Value* frames = modules ? f.list(doc, "frames") : nullptr;
    const Value* animations = frames ? f.list(doc, "animations") : nullptr;
    if (!animations || !f.text(doc, "name", name)) return false;
    // Finds the largest part count of a frame as the default for "partCapacity": frames of 3, 7
    // and 5 parts give 7, and no frames give 0. A frame without a proper "parts" list is passed
    // over here and refused when the frames are written below.
    int largest = 0;
    for (const Value& frame : frames->GetArray()) {
        const auto parts = frame.FindMember("parts");
        if (parts != frame.MemberEnd() && parts->value.IsArray())
            largest = std::max(largest, static_cast<int>(parts->value.Size()));
    }
    int capacity = 0, layer = 0;
    if (!f.integer(doc, "partCapacity", capacity, false, largest) || !f.integer(doc, "batchLayer", layer, false))
        return false;

    // Everything is gathered in w, and out is assigned only at the end, so a failure part-way
    // leaves the caller's bytes untouched.
    BitWriter w;
    w.WriteString(name);
    w.WriteInt(capacity);
    w.WriteInt(layer);
    // The count goes first because nothing in the stream marks the end of a list; Dumper's records
    // relies on it.
    w.WriteInt(static_cast<int>(images->Size()));
    for (const Value& image : images->GetArray()) {
        int id = 0, transparent = 0;
        std::string file;
        if (!f.integer(image, "id", id) || !f.integer(image, "transparent", transparent, false) ||
            !f.text(image, "file", file, true))
            return false;
        // The comma operator runs these calls from left to right, which is the field order Dumper
        // reads back.
        w.WriteInt(id), w.WriteInt(transparent), w.WriteString(file);
    }
    w.WriteInt(static_cast<int>(modules->Size()));
    for (const Value& module : modules->GetArray()) {
        int id = 0, image = 0, x = 0, y = 0, width = 0, height = 0;
        std::string moduleName;
        if (!f.integer(module, "id", id) || !f.integer(module, "image", image) || !f.integer(module, "x", x) ||
            !f.integer(module, "y", y) || !f.integer(module, "width", width) || !f.integer(module, "height", height) ||
            !f.text(module, "name", moduleName))
            return false;
        w.WriteInt(id), w.WriteInt(image), w.WriteInt(x), w.WriteInt(y), w.WriteInt(width), w.WriteInt(height);
        w.WriteString(moduleName);
    }
    w.WriteInt(static_cast<int>(frames->Size()));
    for (const Value& frame : frames->GetArray()) {
        int id = 0;
        std::string frameName;
        const Value* parts = f.list(frame, "parts");
        if (!parts || !f.integer(frame, "id", id) || !f.text(frame, "name", frameName)) return false;
        w.WriteInt(id), w.WriteString(frameName), w.WriteInt(static_cast<int>(parts->Size()));
        for (const Value& part : parts->GetArray()) {
            int module = 0, x = 0, y = 0, flags = 0, lookup = 0;
            // The module just read is the fallback for "lookup". This works because && finishes
            // the first call before the last one's arguments are evaluated, so "module" must stay
            // ahead of "lookup". A part with module 12 and no "lookup" writes 12 in both places.
            if (!f.integer(part, "module", module) || !f.integer(part, "x", x) || !f.integer(part, "y", y) ||
                !f.integer(part, "flags", flags, false) || !f.integer(part, "lookup", lookup, false, module))
                return false;
            w.WriteInt(module), w.WriteInt(x), w.WriteInt(y), w.WriteInt(flags), w.WriteInt(lookup);
        }
    }
    w.WriteInt(static_cast<int>(animations->Size()));
    for (const Value& anim : animations->GetArray()) {
        int id = 0;
        std::string animName;
        const Value* steps = f.list(anim, "steps");
        if (!steps || !f.integer(anim, "id", id) || !f.text(anim, "name", animName)) return false;
        w.WriteInt(id), w.WriteString(animName), w.WriteInt(static_cast<int>(steps->Size()));
        for (const Value& step : steps->GetArray()) {
            int x = 0, y = 0, duration = 0, frame = 0;
            if (!f.integer(step, "x", x) || !f.integer(step, "y", y) || !f.integer(step, "duration", duration) ||
                !f.integer(step, "frame", frame))
                return false;
            w.WriteInt(x), w.WriteInt(y), w.WriteInt(duration), w.WriteInt(frame);
        }
    }
    out = w.GetBytes();
    return true;
}

namespace {

// Reads the file's fields in order into JSON; every read failure names what was being read.
class Dumper {
public:
    Dumper(const std::vector<unsigned char>& file, std::string& reason)
        : reader_(file.data(), file.size()), reason_(reason), writer_(buffer_) {}

    // Reads in the order BuildSprite writes. After a false result the JSON in buffer_ is
    // incomplete, so json() is meant for use only after true.
    bool run() {
        writer_.StartObject();
        if (!string("name", "the name") || !integer("partCapacity", "the part capacity") ||
            !integer("batchLayer", "the batch layer"))
            return false;
        // The lambda handles the fields of one record, while records supplies the braces around
        // it. The && chain stops at the first failed read, so the reason names that field and not
        // a later one.
        if (!records("images", "image", [this] {
                return integer("id", "an image id") && integer("transparent", "an image colour") &&
                       string("file", "an image file");
            }))
            return false;
        if (!records("modules", "module", [this] {
                return integer("id", "a module id") && integer("image", "a module image") &&
                       integer("x", "a module x") && integer("y", "a module y") && integer("width", "a module width") &&
                       integer("height", "a module height") && string("name", "a module name");
            }))
            return false;
        if (!records("frames", "frame", [this] {
                return integer("id", "a frame id") && string("name", "a frame name") &&
                       records("parts", "part", [this] { return part(); });
            }))
            return false;
        if (!records("animations", "animation", [this] {
                return integer("id", "an animation id") && string("name", "an animation name") &&
                       records("steps", "step", [this] {
                           return integer("x", "a step x") && integer("y", "a step y") &&
                                  integer("duration", "a step duration") && integer("frame", "a step frame");
                       });
            }))
            return false;
        writer_.EndObject();
        // The last animation must end the file exactly. Leftover bytes are reported instead of
        // dropped, since a rebuild from the JSON would lose them.
        if (reader_.GetRemaining() != 0) {
            reason_ = std::to_string(reader_.GetRemaining()) + " bytes follow the last animation";
            return false;
        }
        return true;
    }

    // The writer puts no newline after the closing brace, so one is added to end the text as a
    // line.
    std::string json() const { return std::string(buffer_.GetString(), buffer_.GetSize()) + "\n"; }

private:
    // Gives texts such as "damaged at byte 40, reading a module x". It returns false so that a
    // failed read can report and leave in one statement.
    bool fail(const char* what) {
        reason_ = std::string("damaged at byte ") + std::to_string(reader_.GetPosition()) + ", reading " + what;
        return false;
    }

    bool integer(const char* key, const char* what) {
        int value = 0;
        if (!reader_.LoadInt(value)) return fail(what);
        writer_.Key(key);
        writer_.Int(value);
        return true;
    }

    bool string(const char* key, const char* what) {
        std::string value;
        if (!reader_.LoadStringEx(value)) return fail(what);
        writer_.Key(key);
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return true;
    }

    // A part: the module id is written twice, as data and as the id looked up; "lookup" only when they differ.
    bool part() {
        // All five values are loaded before any is written, because the last one decides whether
        // "lookup" appears. Module 12 with lookup 12 leaves it out, and BuildSprite fills in 12
        // again; lookup 15 is written, so both cases survive a round trip.
        int module = 0, x = 0, y = 0, flags = 0, lookup = 0;
        if (!reader_.LoadInt(module) || !reader_.LoadInt(x) || !reader_.LoadInt(y) || !reader_.LoadInt(flags) ||
            !reader_.LoadInt(lookup))
            return fail("a part");
        writer_.Key("module"), writer_.Int(module), writer_.Key("x"), writer_.Int(x), writer_.Key("y"), writer_.Int(y);
        writer_.Key("flags"), writer_.Int(flags);
        if (lookup != module) writer_.Key("lookup"), writer_.Int(lookup);
        return true;
    }

    // Reads a count, then calls record once per item inside an open object, so record writes only
    // members. Calls nest: the record for a frame calls this again for its parts. The name in what
    // is singular because the message for a bad count adds the "s".
    template <class Record>
    bool records(const char* key, const char* what, Record record) {
        int count = 0;
        if (!reader_.LoadInt(count)) return fail(what);
        // Allows at most one item per remaining byte, a loose limit that keeps a damaged count
        // from driving a huge loop. With 20 bytes left, a count of 21 is refused at once; 20
        // passes, and a later read fails if the items run out.
        if (count < 0 || static_cast<size_t>(count) > reader_.GetRemaining()) {
            reason_ = std::string("a count of ") + std::to_string(count) + " " + what + "s that the file cannot hold";
            return false;
        }
        writer_.Key(key);
        writer_.StartArray();
        for (int i = 0; i < count; ++i) {
            writer_.StartObject();
            if (!record()) return false;
            writer_.EndObject();
        }
        writer_.EndArray();
        return true;
    }

    FastBitReader reader_;
    std::string& reason_;
    // Must stay declared before writer_, which is constructed with a reference to it; members are
    // built in order of declaration.
    rapidjson::StringBuffer buffer_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_;
};

}  // namespace

// Assigns json only after the whole file has been read, so on failure it keeps its old value and
// reason says what went wrong.
bool DumpSprite(const std::vector<unsigned char>& file, std::string& json, std::string& reason) {
    Dumper dumper(file, reason);
    if (!dumper.run()) return false;
    json = dumper.json();
    return true;
}
