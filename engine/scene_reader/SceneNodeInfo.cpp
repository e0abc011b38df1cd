/*
 * Turns scene file text into a tree of plain node records. rapidjson parses the text into a
 * document, then readNode walks it depth first, checking a member's type before reading it and
 * leaving the default where a member is absent. A false from a helper ends the whole walk, and
 * parse alone logs the failure and hands over the finished tree.
 */
#include "engine/scene_reader/SceneNodeInfo.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cfloat>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// JSON numbers beyond the float range are clamped rather than converted out of range.
float toFloat(const Json& v) {
    const double d = v.GetDouble();
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

// An absent key is success and leaves a and b untouched, so the caller's defaults stand. Both
// elements are checked before either is written.
bool readPair(const Json& node, const char* key, float& a, float& b) {
    const auto it = node.FindMember(key);
    if (it == node.MemberEnd()) return true;
    const Json& v = it->value;
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    a = toFloat(v[0]);
    b = toFloat(v[1]);
    return true;
}

bool readComponent(const Json& json, SceneComponentInfo& out) {
    if (!json.IsObject()) return false;
    for (auto m = json.MemberBegin(); m != json.MemberEnd(); ++m) {
        const std::string key(m->name.GetString(), m->name.GetStringLength());
        const Json& v = m->value;
        std::string text;
        if (v.IsString()) {
            text.assign(v.GetString(), v.GetStringLength());
        } else if (v.IsBool()) {
            text = v.GetBool() ? "true" : "false";
        } else if (v.IsInt64()) {
            // Integers are caught before the general number case: 7 becomes "7", while 0.5 takes
            // the double branch and becomes "0.500000".
            text = std::to_string(v.GetInt64());
        } else if (v.IsNumber()) {
            text = std::to_string(v.GetDouble());
        } else {
            // Nulls, arrays and objects are dropped without failing the component.
            continue;
        }
        if (key == "type") {
            out.type = text;
        } else if (key == "file") {
            out.file = text;
        } else {
            out.values[key] = text;
        }
    }
    // A numeric or boolean type passes as text, but a missing, empty or dropped one fails, and
    // with it the whole file.
    return !out.type.empty();
}

bool readNode(const Json& json, int depth, SceneNodeInfo& out) {
    // The root has depth 0, so a node at depth 64 is accepted and one at 65 is refused. This also
    // bounds the recursion below.
    if (!json.IsObject() || depth > SceneNodeInfo::kMaxDepth) return false;
    const auto name = json.FindMember("name");
    if (name != json.MemberEnd()) {
        if (!name->value.IsString()) return false;
        out.name.assign(name->value.GetString(), name->value.GetStringLength());
    }
    const auto integer = [&](const char* key, int& slot) {
        const auto it = json.FindMember(key);
        if (it == json.MemberEnd()) return true;
        // IsInt is false for 3.0 and for values outside int, so such a tag or z refuses the file
        // instead of being rounded.
        if (!it->value.IsInt()) return false;
        slot = it->value.GetInt();
        return true;
    };
    if (!integer("tag", out.tag) || !integer("z", out.z)) return false;
    if (!readPair(json, "position", out.x, out.y) || !readPair(json, "scale", out.scaleX, out.scaleY)) return false;
    const auto rotation = json.FindMember("rotation");
    if (rotation != json.MemberEnd()) {
        if (!rotation->value.IsNumber()) return false;
        out.rotation = toFloat(rotation->value);
    }
    const auto visible = json.FindMember("visible");
    if (visible != json.MemberEnd()) {
        if (!visible->value.IsBool()) return false;
        out.visible = visible->value.GetBool();
    }
    const auto components = json.FindMember("components");
    if (components != json.MemberEnd()) {
        if (!components->value.IsArray()) return false;
        for (const Json& c : components->value.GetArray()) {
            SceneComponentInfo component;
            if (!readComponent(c, component)) return false;
            out.components.push_back(std::move(component));
        }
    }
    const auto children = json.FindMember("children");
    if (children != json.MemberEnd()) {
        if (!children->value.IsArray()) return false;
        for (const Json& c : children->value.GetArray()) {
            SceneNodeInfo child;
            if (!readNode(c, depth + 1, child)) return false;
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

}  // namespace

bool SceneNodeInfo::parse(const char* json, size_t size) {
    *this = SceneNodeInfo();
    rapidjson::Document doc;
    // Iterative parsing: deeply nested text cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json, size);
    if (doc.HasParseError()) {
        log("scene file: bad JSON at %u (%s)", static_cast<unsigned>(doc.GetErrorOffset()),
            rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject() || !doc.HasMember("root")) {
        log("scene file: no root node");
        return false;
    }
    // Built in a local and moved in at the end. As this object was reset on entry, a failure
    // leaves it with defaults, not with half a tree.
    SceneNodeInfo root;
    if (!readNode(doc["root"], 0, root)) {
        log("scene file: a node or component is damaged or nested too deeply");
        return false;
    }
    *this = std::move(root);
    return true;
}

}  // namespace engine
