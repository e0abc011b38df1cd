#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/UILayoutSchema.h"

// The writing coder of the layout fields (UILayoutSchema.h): values come from the layout's JSON form and
// are written as bits. A key the JSON lacks takes the value a fresh widget has (scale 1, visible, opaque
// white, font size 10, otherwise 0, false or empty); a Flag is whether the key is there.
//
// The JSON form: {"version", "textures": [sheet names], "designWidth", "designHeight",
// "widgetTree": {"classname", "options": {fields}, "children": [widgets]}, "animation": {"actionlist": [
// {"name", "loop", "unittime", "actionnodelist": [{"ActionTag", "actionframelist": [{"frameid",
// "positionx", "positiony", "scalex", "scaley", "rotation", "opacity", "colorr", "colorg", "colorb"}]}]}]}};
// a resource reference is {"resourceType", "path"}.
class UILayoutJsonCoder {
public:
    // The bytes of the binary form of the JSON text; false with a one-line reason on bad JSON or widgets
    // nested deeper than the readers take. `progress` (may be null) hears each widget written.
    // `maxDepth` above the readers' cap only serves tests that need a file the readers refuse.
    static bool Build(const std::string& json, std::vector<unsigned char>& bytes, std::string& error,
                      void (*progress)(int widgets) = nullptr, int maxDepth = kMaxLayoutDepth);

    bool older = false;

    int Int(const char* key);
    float Float(const char* key);
    bool Bool(const char* key);
    std::string String(const char* key);
    bool Flag(const char* key);
    std::string StringItem();
    void Object(const char* key);
    void EndObject();
    int Array(const char* key);
    void Item();
    void EndItem();
    void EndArray();
    bool ok() const { return true; }

private:
    struct Open {
        const rapidjson::Value* value;  // null when the JSON lacks it
        rapidjson::SizeType next = 0;   // lists: the next entry
    };
    explicit UILayoutJsonCoder(const rapidjson::Value& root);
    const rapidjson::Value* member(const char* key) const;
    bool writeRecord(int depth, int maxDepth, int& widgets, void (*progress)(int));

    BitWriter writer_;
    std::vector<Open> stack_;
};
