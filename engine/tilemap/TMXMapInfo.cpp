/*
 * Parses a TMX document with pugixml and fills a TMXMapInfo. Both public entry points load the XML
 * and hand it to read, which checks the map's attributes and then lets a Reader walk the layers,
 * recursing into groups and passing down their visibility, opacity and offset. The Reader appends
 * straight to the map's lists, so read clears the whole object when the walk fails. The map's size
 * has to be set before the walk, because layers without a size of their own take it over.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayerData.h"
#include "engine/tilemap/TMXObjectReader.h"
#include "engine/tilemap/TMXReadContext.h"
#include "engine/tilemap/TMXTilesetReader.h"

namespace engine {

namespace {

// Larger maps than this are taken for damaged files.
constexpr int kMaxTilesPerSide = 1 << 15;
constexpr long long kMaxTiles = 1LL << 22;
// Deeper nesting of group layers than this is taken for a damaged file.
constexpr int kMaxGroupDepth = 64;

// Both limits apply: 32768 x 128 just reaches the tile total, while 32768 x 129 passes on each
// side and is refused for its product. Zero sizes pass. The product is taken as long long so that
// it cannot overflow.
bool validSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxTilesPerSide && height <= kMaxTilesPerSide &&
           static_cast<long long>(width) * height <= kMaxTiles;
}

// Replaces NaN, infinities and magnitudes from 1e9 up, so that one bad attribute does not spread
// through the sums and products of nested groups.
float finiteOr(double v, float fallback) {
    return std::isfinite(v) && std::fabs(v) < 1.0e9 ? static_cast<float>(v) : fallback;
}

// What a layer takes from the groups around it: visibility, opacity and offset.
struct Inherited {
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // Combines these values with the node's own attributes; a missing attribute changes nothing. A
    // layer with opacity 0.5 and offsetx 8 in a group with 0.5 and 16 gets 0.25 and 24, and a
    // hidden group hides whatever is inside it.
    Inherited inside(const pugi::xml_node& node) const {
        Inherited out;
        out.visible = visible && node.attribute("visible").as_int(1) != 0;
        out.opacity = opacity * finiteOr(node.attribute("opacity").as_double(1.0), 1.0f);
        out.offsetX = offsetX + finiteOr(node.attribute("offsetx").as_double(), 0.0f);
        out.offsetY = offsetY + finiteOr(node.attribute("offsety").as_double(), 0.0f);
        return out;
    }
};

// A template because the structs for tile layers, object groups and image layers share these
// fields but no base class.
template <typename Layer>
void place(const Inherited& at, Layer& layer) {
    layer.visible = at.visible;
    layer.opacity = at.opacity;
    layer.offsetX = at.offsetX;
    layer.offsetY = at.offsetY;
}

// Walks the element tree of one map. The context and the map are held by reference and must
// outlive it. Make a new Reader for each read, as failureLogged_ is not reset.
class Reader {
public:
    Reader(TMXReadContext& context, TMXMapInfo& map) : context_(context), map_(map), objects_(context, map) {}

    // The layers below `parent` in file order; false (with a log line) for a damaged or unsupported one.
    bool readLayers(const pugi::xml_node& parent, const Inherited& around, int depth) {
        for (pugi::xml_node child : parent.children()) {
            if (child.type() != pugi::node_element) continue;
            bool ok = true;
            if (TMXReadContext::is(child, "tileset")) {
                if (depth == 0) {
                    ok = readTMXTileset(child, context_, map_);
                } else {
                    context_.note(context_.fileName(), "a tileset inside a group layer is skipped");
                }
            } else if (TMXReadContext::is(child, "layer")) {
                ok = readLayer(child, around.inside(child));
            } else if (TMXReadContext::is(child, "objectgroup")) {
                readObjectGroup(child, around.inside(child));
            } else if (TMXReadContext::is(child, "imagelayer")) {
                readImageLayer(child, around.inside(child));
            } else if (TMXReadContext::is(child, "group")) {
                // Each group level is one recursive call, so this limit also bounds the stack that
                // a file can use.
                if (depth + 1 >= kMaxGroupDepth) {
                    log("TMX: %s: group layers nested deeper than %d", context_.label(), kMaxGroupDepth);
                    return false;
                }
                // The nested call has already logged its failure; returning here avoids one more
                // line for each enclosing group.
                if (!readLayers(child, around.inside(child), depth + 1)) return false;
            } else if (!TMXReadContext::is(child, "properties") && !TMXReadContext::is(child, "editorsettings")) {
                context_.note(context_.fileName(), std::string("the element <") + child.name() + "> is skipped");
            }
            if (!ok) {
                // After refuse the precise reason is already in the log; this general line serves
                // the other failures.
                if (!failureLogged_) {
                    log("TMX: %s: damaged %s element \"%s\"", context_.label(), child.name(),
                        child.attribute("name").value());
                }
                return false;
            }
        }
        return true;
    }

private:
    bool readLayer(const pugi::xml_node& node, const Inherited& at) {
        TMXLayerInfo layer;
        layer.name = node.attribute("name").value();
        layer.width = node.attribute("width").as_int(map_.mapWidth);
        layer.height = node.attribute("height").as_int(map_.mapHeight);
        place(at, layer);
        // Must come before count is computed, since a negative size would become a huge size_t.
        if (!validSize(layer.width, layer.height)) return false;
        context_.readProperties(node, context_.fileName(), layer.properties);
        const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        const pugi::xml_node data = node.child("data");
        // Tiles inside chunks would be missed by both branches below, and the layer would be
        // reported as damaged instead of unsupported.
        if (data.child("chunk")) return refuse("infinite maps are not supported");
        const pugi::xml_attribute encoding = data.attribute("encoding");
        // Without an encoding the ids stand in tile elements. A missing data element lands here
        // too, as pugixml returns empty handles, and then passes only when count is 0.
        if (!encoding) {
            std::vector<uint32_t> ids;
            for (pugi::xml_node tile : data.children("tile")) {
                // Stops at the first surplus tile, before ids grows past the checked size.
                if (ids.size() == count) return false;
                // Read as a wide unsigned number because flags occupy the top bits: 2147483649 is
                // 0x80000001, which splitTMXFlags turns into id 1 and flag byte 8.
                const unsigned long long gid = tile.attribute("gid").as_ullong(0);
                if (gid > 0xFFFFFFFFull) return false;
                ids.push_back(static_cast<uint32_t>(gid));
            }
            if (ids.size() != count) return false;
            splitTMXFlags(ids, layer.flags);
            layer.tiles.swap(ids);
        } else {
            const char* text = data.child_value();
            const std::string compression = data.attribute("compression").value();
            const TMXDataResult result = decodeTMXLayerData(text, std::strlen(text), encoding.value(), compression,
                                                            count, layer.tiles, layer.flags);
            if (result == TMXDataResult::Unsupported) {
                return refuse("layer \"" + layer.name + "\" uses the encoding \"" + encoding.value() +
                              "\" with compression \"" + compression + "\", which is not supported");
            }
            if (result != TMXDataResult::Ok) return false;
        }
        map_.layers.push_back(std::move(layer));
        return true;
    }

    void readObjectGroup(const pugi::xml_node& node, const Inherited& at) {
        TMXObjectGroup group;
        group.name = node.attribute("name").value();
        place(at, group);
        context_.readProperties(node, context_.fileName(), group.properties);
        for (pugi::xml_node o : node.children("object")) group.objects.push_back(objects_.read(o));
        map_.objectGroups.push_back(std::move(group));
    }

    void readImageLayer(const pugi::xml_node& node, const Inherited& at) {
        TMXImageLayerInfo layer;
        layer.name = node.attribute("name").value();
        place(at, layer);
        layer.imageSource =
            TMXReadContext::resolve(context_.fileName(), node.child("image").attribute("source").value());
        context_.readProperties(node, context_.fileName(), layer.properties);
        map_.imageLayers.push_back(std::move(layer));
    }

    // Fails the read with one line that says what is not supported.
    bool refuse(const std::string& what) {
        log("TMX: %s: %s", context_.label(), what.c_str());
        failureLogged_ = true;
        return false;
    }

    TMXReadContext& context_;
    TMXMapInfo& map_;
    TMXObjectReader objects_;
    bool failureLogged_ = false;
};

}  // namespace

// load_buffer parses a copy, so xml stays unchanged. The document is passed by reference, so read
// sees it loaded whichever argument is evaluated first.
bool TMXMapInfo::parse(const char* xml, size_t size, const std::string& fileName, const TMXFileLoader& loader) {
    pugi::xml_document doc;
    return read(doc, doc.load_buffer(xml, size), fileName, loader);
}

// The document's strings may point into bytes, so the vector must not be resized or freed while
// doc exists. Nothing points there after the return, because the map keeps its own std::string
// copies.
bool TMXMapInfo::parseInPlace(std::vector<unsigned char>& bytes, const std::string& fileName,
                              const TMXFileLoader& loader) {
    pugi::xml_document doc;
    return read(doc, doc.load_buffer_inplace(bytes.data(), bytes.size()), fileName, loader);
}

// Starts from an empty object, so reusing one does not mix two maps. The first two failures return
// before anything is filled in; the later ones clear the object again, so a false result leaves it
// in its default state.
bool TMXMapInfo::read(const pugi::xml_document& doc, const pugi::xml_parse_result& result, const std::string& fileName,
                      const TMXFileLoader& loader) {
    *this = TMXMapInfo();
    TMXReadContext context(fileName, loader);
    if (!result) {
        log("TMX: %s: not a readable XML document (%s)", context.label(), result.description());
        return false;
    }
    const pugi::xml_node root = doc.child("map");
    if (!root) {
        log("TMX: %s: no map element", context.label());
        return false;
    }
    mapWidth = root.attribute("width").as_int();
    mapHeight = root.attribute("height").as_int();
    tileWidth = root.attribute("tilewidth").as_int();
    tileHeight = root.attribute("tileheight").as_int();
    orientation = root.attribute("orientation").value();
    if (root.attribute("infinite").as_int() != 0) {
        log("TMX: %s: infinite maps are not supported", context.label());
        *this = TMXMapInfo();
        return false;
    }
    // With sides and tile sizes both limited to 32768, a map's pixel width or height is at most
    // 2^30, which fits an int.
    if (!validSize(mapWidth, mapHeight) || tileWidth < 0 || tileHeight < 0 || tileWidth > kMaxTilesPerSide ||
        tileHeight > kMaxTilesPerSide) {
        // Logged before the reset below, which would turn the printed sizes into zeros.
        log("TMX: %s: map size %d x %d, tiles %d x %d out of range", context.label(), mapWidth, mapHeight, tileWidth,
            tileHeight);
        *this = TMXMapInfo();
        return false;
    }
    // Not a failure: the map is still read in full, and a missing orientation counts as
    // orthogonal.
    if (!orientation.empty() && orientation != "orthogonal") {
        context.note(fileName, "the orientation \"" + orientation +
                                   "\" is read, but the world places tiles and objects as on an orthogonal map");
    }
    context.readProperties(root, fileName, properties);
    Reader reader(context, *this);
    // The walk starts from neutral values: visible, opacity 1, no offset. Depth 0 marks the map's
    // own level, the one where tilesets are accepted.
    if (!reader.readLayers(root, Inherited(), 0)) {
        *this = TMXMapInfo();
        return false;
    }
    return true;
}

}  // namespace engine
