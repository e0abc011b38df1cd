/*
 * Turns one object element of a TMX map into a TMXObject. The reader starts from a copy of the
 * template's Draft when the element names one, lays the element's own values over it, then
 * converts the result to whole coordinates with y counted upward. Template files are loaded at
 * first use and their outcome is kept, failures included. The id shift comes from the map's
 * tilesets and the y flip from its height, so both must be filled in before the first read. The
 * context and the map are held by reference and must outlive the reader.
 */
#include "engine/tilemap/TMXObjectReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <utility>

#include "engine/tilemap/TMXLayerData.h"
#include "engine/tilemap/TruncateCoordinate.h"

namespace engine {

// Coordinates stay fractional and in the file's frame, with y counted downward, so that rounding
// happens once, at the end of read. The defaults stand for whatever neither the object nor its
// template states.
struct TMXObjectReader::Draft {
    int id = 0;
    std::string name;
    std::string type;
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    bool visible = true;
    uint32_t gid = 0;  // with its flag bits
    TMXObjectShape shape = TMXObjectShape::Rectangle;
    bool hasPoints = false;
    std::vector<TMXPoint> points;
    std::string text;
    TMXProperties properties;
};

namespace {

// One coordinate at s, truncated toward zero; s moves past it. Plain decimals ("-12", "3.75") are
// read directly, anything else (exponents, very long numbers) through strtod. False when s holds no
// number.
bool readCoordinate(const char*& s, int& out) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = s;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* const digits = p;
    // At most nine digits are taken, so the value stays below 1000000000 and fits an int. A tenth
    // digit, or no digit before the point as in ".5", clears plain and leaves the number to
    // strtod.
    long long whole = 0;
    while (isDigit(*p) && p - digits < 9) whole = whole * 10 + (*p++ - '0');
    bool plain = p > digits && !isDigit(*p);
    // The fraction is stepped over without being used, which is the truncation: "-3.75" gives
    // whole 3 and then -3.
    if (plain && *p == '.') {
        ++p;
        while (isDigit(*p)) ++p;
    }
    // For "1e3" the digits alone would give 1. Since s has not moved yet, strtod reads the number
    // again from its start and gives 1000.
    if (plain && (*p == 'e' || *p == 'E')) plain = false;
    if (plain) {
        out = static_cast<int>(negative ? -whole : whole);
        s = p;
        return true;
    }
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s) return false;
    out = truncateCoordinate(v);
    s = end;
    return true;
}

// "x,y x,y ...": stops at the first pair that is not two numbers.
void readPoints(const char* text, std::vector<TMXPoint>& out) {
    const char* s = text;
    for (;;) {
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
        if (*s == '\0') return;
        TMXPoint point;
        // The comma must follow x directly. A broken pair is not stored, but those before it stay:
        // "0,0 10,5 7" gives two points.
        if (!readCoordinate(s, point.x) || *s != ',') return;
        ++s;
        if (!readCoordinate(s, point.y)) return;
        out.push_back(point);
    }
}

struct ShapeName {
    const char* element;
    TMXObjectShape shape;
};
constexpr ShapeName kShapes[] = {
    {"ellipse", TMXObjectShape::Ellipse},   {"point", TMXObjectShape::Point}, {"polygon", TMXObjectShape::Polygon},
    {"polyline", TMXObjectShape::Polyline}, {"text", TMXObjectShape::Text},   {"capsule", TMXObjectShape::Capsule},
};

// Applies what `node` says to `draft`: attributes that are present, its shape when it has one, its
// properties over the ones already there. `gidShift` moves a tile id into the map's ids. Attributes
// and children are walked once each: a map may hold thousands of objects.
void apply(const pugi::xml_node& node, TMXReadContext& context, const std::string& file, long long gidShift,
           TMXObjectReader::Draft& draft) {
    // Both are held back until the loop ends, so that "class" wins over "type" in whatever order
    // the attributes come.
    const char* type = nullptr;
    const char* klass = nullptr;
    for (const pugi::xml_attribute a : node.attributes()) {
        const char* name = a.name();
        if (std::strcmp(name, "x") == 0)
            draft.x = a.as_double();
        else if (std::strcmp(name, "y") == 0)
            draft.y = a.as_double();
        else if (std::strcmp(name, "id") == 0)
            draft.id = a.as_int();
        else if (std::strcmp(name, "width") == 0)
            draft.width = a.as_double();
        else if (std::strcmp(name, "height") == 0)
            draft.height = a.as_double();
        else if (std::strcmp(name, "name") == 0)
            draft.name = a.value();
        else if (std::strcmp(name, "type") == 0)
            type = a.value();
        else if (std::strcmp(name, "class") == 0)
            klass = a.value();
        else if (std::strcmp(name, "rotation") == 0)
            draft.rotation = a.as_double();
        else if (std::strcmp(name, "visible") == 0)
            draft.visible = a.as_int(1) != 0;
        else if (std::strcmp(name, "gid") == 0) {
            const unsigned long long raw = a.as_ullong();
            // The flags are set aside before the shift, because the addition must work on the bare
            // id; they are put back afterwards.
            const uint32_t flags = static_cast<uint32_t>(raw) & kTMXFlagBits;
            long long id = static_cast<long long>(static_cast<uint32_t>(raw) & ~kTMXFlagBits);
            // Zero means no tile, so it must not be shifted into a real id.
            if (id != 0) id += gidShift;
            // The sum is checked while still a signed 64-bit value; narrowed first, a negative or
            // too large id would pass for another tile or spill into the flag bits.
            if (raw > 0xFFFFFFFFull || id < 0 || id > static_cast<long long>(~kTMXFlagBits)) {
                context.note(file, "an object's tile id " + std::string(a.value()) + " is out of range and dropped");
                id = 0;
            }
            // A dropped or zero id loses its flags too, so that a gid of 0 is the one form of "no
            // tile" that templateFor has to test for.
            draft.gid = static_cast<uint32_t>(id) | (id != 0 ? flags : 0);
        }
    }
    // Newer files name the type "class"; either replaces what a template said.
    if (klass != nullptr)
        draft.type = klass;
    else if (type != nullptr)
        draft.type = type;
    bool shaped = false;
    for (const pugi::xml_node child : node.children()) {
        const char* name = child.name();
        if (std::strcmp(name, "properties") == 0) continue;
        for (const ShapeName& s : kShapes) {
            // The first shape element wins; later ones are ignored.
            if (shaped || std::strcmp(name, s.element) != 0) continue;
            shaped = true;
            draft.shape = s.shape;
            // A shape of the object's own replaces the template's as a whole, so the points and
            // text of the old shape must not remain. Without a shape element, all of them are kept
            // as they were.
            draft.points.clear();
            draft.hasPoints = s.shape == TMXObjectShape::Polygon || s.shape == TMXObjectShape::Polyline;
            if (draft.hasPoints) readPoints(child.attribute("points").value(), draft.points);
            draft.text = s.shape == TMXObjectShape::Text ? child.child_value() : "";
            break;
        }
    }
    context.readProperties(node, file, draft.properties);
}

}  // namespace

TMXObjectReader::TMXObjectReader(TMXReadContext& context, const TMXMapInfo& map) : context_(context), map_(map) {}

// Defined here, where Draft is complete: the header only declares it, and destroying the map of
// unique_ptr needs the full type.
TMXObjectReader::~TMXObjectReader() = default;

const TMXObjectReader::Draft* TMXObjectReader::templateFor(const std::string& name) {
    const auto found = templates_.find(name);
    if (found != templates_.end()) return found->second.get();
    // The empty slot is entered before loading, so each early return below leaves a null that the
    // next object finds at once, without loading the file again. References into a std::map stay
    // valid when other entries are added.
    std::unique_ptr<Draft>& slot = templates_[name];
    // The document is parsed in place and points into these bytes, so they are declared before it
    // and destroyed after it.
    std::vector<unsigned char> bytes;
    pugi::xml_document doc;
    if (!context_.load(name, bytes)) {
        context_.note(context_.fileName(),
                      "the template file " + name + " is missing; its objects keep their own attributes");
        return nullptr;
    }
    const pugi::xml_node object =
        doc.load_buffer_inplace(bytes.data(), bytes.size()) ? doc.child("template").child("object") : pugi::xml_node();
    if (!object) {
        context_.note(context_.fileName(),
                      "the template file " + name + " is not readable; its objects keep their own attributes");
        return nullptr;
    }
    // The template's tile id counts in its own tileset; the map holds the same file at its own first id.
    const pugi::xml_node tileset = doc.child("template").child("tileset");
    const TMXTilesetInfo* match = nullptr;
    // Both sides are resolved paths: the template's tileset against the template's own folder, the
    // map's against the map's folder. They can therefore be compared as plain strings.
    const std::string source = TMXReadContext::resolve(name, tileset.attribute("source").value());
    for (const TMXTilesetInfo& t : map_.tilesets) {
        if (tileset && !t.source.empty() && t.source == source) match = &t;
    }
    // With the tileset at 101 in the map and at 1 in the template, the shift is 100 and the
    // template's tile 5 becomes 105.
    const long long shift =
        match ? static_cast<long long>(match->firstGid) - tileset.attribute("firstgid").as_llong(1) : 0;
    slot.reset(new Draft());
    apply(object, context_, name, shift, *slot);
    // Without a shared tileset the shift was 0, and the id kept from the template could name an
    // unrelated tile of the map.
    if (slot->gid != 0 && match == nullptr) {
        context_.note(context_.fileName(), "the template file " + name + " uses a tileset the map does not hold (" +
                                               source + "); its tile is dropped");
        slot->gid = 0;
    }
    return slot.get();
}

TMXObject TMXObjectReader::read(const pugi::xml_node& node) {
    Draft draft;
    // The draft is a copy, so neither the object's own values nor the moves below touch the stored
    // template.
    if (const pugi::xml_attribute tmpl = node.attribute("template")) {
        if (const Draft* base = templateFor(TMXReadContext::resolve(context_.fileName(), tmpl.value()))) draft = *base;
    }
    // The object's own tile id already counts in the map's ids, hence the shift of 0.
    apply(node, context_, context_.fileName(), 0, draft);
    const double pixelHeight = static_cast<double>(map_.mapHeight) * map_.tileHeight;
    TMXObject object;
    object.id = draft.id;
    object.name = std::move(draft.name);
    object.type = std::move(draft.type);
    object.x = truncateCoordinate(draft.x);
    // The flip comes before the truncation: in a map 320 high, y 40.5 gives 279.5 and then 279,
    // whereas truncating y first would give 280.
    object.y = truncateCoordinate(pixelHeight - draft.y);
    object.width = truncateCoordinate(draft.width);
    object.height = truncateCoordinate(draft.height);
    // Whole turns are removed and the sign is kept: 450 becomes 90 and -450 becomes -90. Infinite
    // or NaN angles become 0, as fmod could not reduce them.
    object.rotation = std::isfinite(draft.rotation) ? static_cast<float>(std::fmod(draft.rotation, 360.0)) : 0.0f;
    object.visible = draft.visible;
    object.gid = draft.gid & ~kTMXFlagBits;
    object.gidFlags = draft.gid & kTMXFlagBits;
    object.shape = draft.shape;
    object.hasPoints = draft.hasPoints;
    object.points = std::move(draft.points);
    object.text = std::move(draft.text);
    object.properties = std::move(draft.properties);
    return object;
}

}  // namespace engine
