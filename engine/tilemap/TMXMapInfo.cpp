#include "engine/tilemap/TMXMapInfo.h"

#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayerData.h"
#include "engine/tilemap/TruncateCoordinate.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Larger maps than this are taken for damaged files.
constexpr int kMaxTilesPerSide = 1 << 15;
constexpr long long kMaxTiles = 1LL << 22;

void readProperties(const pugi::xml_node& owner, TMXProperties& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        const pugi::xml_attribute value = p.attribute("value");
        out[p.attribute("name").value()] = value ? value.value() : p.child_value();
    }
}

// "x,y x,y ...": stops at the first pair that is not two numbers.
void readPoints(const char* text, std::vector<TMXPoint>& out) {
    const char* s = text;
    for (;;) {
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
        if (*s == '\0') return;
        char* end = nullptr;
        const double x = std::strtod(s, &end);
        if (end == s || *end != ',') return;
        s = end + 1;
        const double y = std::strtod(s, &end);
        if (end == s) return;
        s = end;
        out.push_back(TMXPoint{truncateCoordinate(x), truncateCoordinate(y)});
    }
}

bool validSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxTilesPerSide && height <= kMaxTilesPerSide &&
           static_cast<long long>(width) * height <= kMaxTiles;
}

bool readTileset(const pugi::xml_node& node, TMXMapInfo& map) {
    TMXTilesetInfo tileset;
    const long long firstGid = node.attribute("firstgid").as_llong(1);
    if (firstGid < 1 || firstGid > 0x1FFFFFFF) return false;
    tileset.firstGid = static_cast<uint32_t>(firstGid);
    if (node.attribute("source")) {
        log("TMX: external tileset %s is not read", node.attribute("source").value());
        map.tilesets.push_back(tileset);
        return true;
    }
    tileset.name = node.attribute("name").value();
    tileset.tileWidth = node.attribute("tilewidth").as_int();
    tileset.tileHeight = node.attribute("tileheight").as_int();
    tileset.imageSource = node.child("image").attribute("source").value();
    for (pugi::xml_node tile : node.children("tile")) {
        const long long id = tile.attribute("id").as_llong(-1);
        if (id < 0 || id > 0x1FFFFFFF - firstGid) return false;
        TMXProperties& props = map.tileProperties[static_cast<uint32_t>(firstGid + id)];
        readProperties(tile, props);
    }
    map.tilesets.push_back(tileset);
    return true;
}

bool readLayer(const pugi::xml_node& node, TMXMapInfo& map) {
    TMXLayerInfo layer;
    layer.name = node.attribute("name").value();
    layer.width = node.attribute("width").as_int(map.mapWidth);
    layer.height = node.attribute("height").as_int(map.mapHeight);
    layer.visible = node.attribute("visible").as_int(1) != 0;
    if (!validSize(layer.width, layer.height)) return false;
    readProperties(node, layer.properties);
    const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    const pugi::xml_node data = node.child("data");
    const std::string encoding = data.attribute("encoding").value();
    if (data.child("chunk")) return false;  // infinite maps are not supported
    if (encoding.empty()) {
        std::vector<uint32_t> ids;
        for (pugi::xml_node tile : data.children("tile")) {
            if (ids.size() == count) return false;
            ids.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong(0) & 0x1FFFFFFFu));
        }
        if (ids.size() != count) return false;
        layer.tiles.swap(ids);
    } else if (!decodeTMXLayerData(data.child_value(), encoding, data.attribute("compression").value(), count,
                                   layer.tiles)) {
        return false;
    }
    map.layers.push_back(std::move(layer));
    return true;
}

void readObjectGroup(const pugi::xml_node& node, TMXMapInfo& map) {
    TMXObjectGroup group;
    group.name = node.attribute("name").value();
    readProperties(node, group.properties);
    const double pixelHeight = static_cast<double>(map.mapHeight) * map.tileHeight;
    for (pugi::xml_node o : node.children("object")) {
        TMXObject object;
        object.name = o.attribute("name").value();
        object.type = o.attribute("type").value();
        object.x = truncateCoordinate(o.attribute("x").as_double());
        object.y = truncateCoordinate(pixelHeight - o.attribute("y").as_double());
        object.width = truncateCoordinate(o.attribute("width").as_double());
        object.height = truncateCoordinate(o.attribute("height").as_double());
        readProperties(o, object.properties);
        pugi::xml_node shape = o.child("polygon");
        if (!shape) shape = o.child("polyline");
        if (shape) {
            object.hasPoints = true;
            readPoints(shape.attribute("points").value(), object.points);
        }
        group.objects.push_back(std::move(object));
    }
    map.objectGroups.push_back(std::move(group));
}

}  // namespace

bool TMXMapInfo::parse(const char* xml, size_t size) {
    *this = TMXMapInfo();
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(xml, size);
    if (!result) {
        log("TMX: not a readable XML document (%s)", result.description());
        return false;
    }
    const pugi::xml_node root = doc.child("map");
    if (!root) {
        log("TMX: no map element");
        return false;
    }
    mapWidth = root.attribute("width").as_int();
    mapHeight = root.attribute("height").as_int();
    tileWidth = root.attribute("tilewidth").as_int();
    tileHeight = root.attribute("tileheight").as_int();
    orientation = root.attribute("orientation").value();
    if (!validSize(mapWidth, mapHeight) || tileWidth < 0 || tileHeight < 0 || tileWidth > kMaxTilesPerSide ||
        tileHeight > kMaxTilesPerSide) {
        log("TMX: map size %d x %d, tiles %d x %d out of range", mapWidth, mapHeight, tileWidth, tileHeight);
        *this = TMXMapInfo();
        return false;
    }
    readProperties(root, properties);
    for (pugi::xml_node child : root.children()) {
        bool ok = true;
        if (std::strcmp(child.name(), "tileset") == 0) {
            ok = readTileset(child, *this);
        } else if (std::strcmp(child.name(), "layer") == 0) {
            ok = readLayer(child, *this);
        } else if (std::strcmp(child.name(), "objectgroup") == 0) {
            readObjectGroup(child, *this);
        }
        if (!ok) {
            log("TMX: damaged %s element \"%s\"", child.name(), child.attribute("name").value());
            *this = TMXMapInfo();
            return false;
        }
    }
    return true;
}

}  // namespace engine
