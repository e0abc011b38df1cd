/*
 * Reads a tileset element into the map, turning local tile ids into global ones by adding the
 * tileset's first id. readTMXTileset checks that first id and finds where the tiles are described:
 * in the element itself or in a file of its own. readTiles then does the same work for both. A bad
 * tile id in an embedded tileset fails the call, while one in an external file costs only that
 * tileset's data.
 */
#include "engine/tilemap/TMXTilesetReader.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/tilemap/TMXLayerData.h"

namespace engine {

namespace {

// Global ids keep 28 bits; the four above them are flags.
constexpr long long kMaxGid = static_cast<long long>(~kTMXFlagBits);

// The tiles of a tileset element (embedded, or the root of a tileset file), named `file` in notes and
// resolving its image paths against it.
bool readTiles(const pugi::xml_node& node, const std::string& file, TMXReadContext& context, TMXTilesetInfo& tileset,
               TMXMapInfo& map) {
    // The first id comes from the map's element; a tileset file does not know its own. With 101
    // here, local tile 4 becomes 105.
    const long long firstGid = tileset.firstGid;
    tileset.name = node.attribute("name").value();
    tileset.tileWidth = node.attribute("tilewidth").as_int();
    tileset.tileHeight = node.attribute("tileheight").as_int();
    tileset.spacing = node.attribute("spacing").as_int();
    tileset.margin = node.attribute("margin").as_int();
    tileset.tileCount = node.attribute("tilecount").as_int();
    tileset.columns = node.attribute("columns").as_int();
    const std::string what = "tileset \"" + tileset.name + "\": ";
    for (pugi::xml_node child : node.children()) {
        if (TMXReadContext::is(child, "image")) {
            tileset.imageSource = TMXReadContext::resolve(file, child.attribute("source").value());
            tileset.imageWidth = child.attribute("width").as_int();
            tileset.imageHeight = child.attribute("height").as_int();
        } else if (TMXReadContext::is(child, "tile")) {
            const long long id = child.attribute("id").as_llong(-1);
            // A missing id reads as -1 and is refused as well. The limit is subtracted from
            // instead of adding to the id, since a huge id could overflow the sum.
            if (id < 0 || id > kMaxGid - firstGid) return false;
            const uint32_t gid = static_cast<uint32_t>(firstGid + id);
            TMXProperties props;
            context.readProperties(child, file, props);
            // No entry is made for a tile without properties, so a lookup by its id finds nothing
            // instead of an empty set.
            if (!props.empty()) {
                TMXProperties& entry = map.tileProperties[gid];
                for (auto& p : props) entry[p.first] = std::move(p.second);
            }
            TMXTileInfo tile;
            tile.gid = gid;
            if (pugi::xml_node image = child.child("image")) {
                tile.imageSource = TMXReadContext::resolve(file, image.attribute("source").value());
                tile.imageWidth = image.attribute("width").as_int();
                tile.imageHeight = image.attribute("height").as_int();
            }
            for (pugi::xml_node frame : child.child("animation").children("frame")) {
                const long long frameId = frame.attribute("tileid").as_llong(-1);
                if (frameId < 0 || frameId > kMaxGid - firstGid) return false;
                tile.animation.push_back(
                    TMXAnimationFrame{static_cast<uint32_t>(firstGid + frameId), frame.attribute("duration").as_int()});
            }
            if (child.child("objectgroup")) context.note(file, what + "collision shapes of tiles are skipped");
            // Only tiles with an image or an animation of their own are listed, so a position in
            // tiles is not a tile id; use the gid each one holds.
            if (!tile.imageSource.empty() || !tile.animation.empty()) tileset.tiles.push_back(std::move(tile));
        } else if (TMXReadContext::is(child, "tileoffset")) {
            context.note(file, what + "the tile offset is skipped");
        } else if (TMXReadContext::is(child, "terraintypes") || TMXReadContext::is(child, "wangsets")) {
            context.note(file, what + "terrain and wang sets are skipped");
        } else if (child.type() == pugi::node_element && !TMXReadContext::is(child, "properties") &&
                   !TMXReadContext::is(child, "grid") && !TMXReadContext::is(child, "transformations")) {
            // Comments and stray text are not elements and get no note; neither do the three names
            // tested above, which are passed over silently.
            context.note(file, what + "the element <" + child.name() + "> is skipped");
        }
    }
    return true;
}

}  // namespace

bool readTMXTileset(const pugi::xml_node& node, TMXReadContext& context, TMXMapInfo& map) {
    TMXTilesetInfo tileset;
    const long long firstGid = node.attribute("firstgid").as_llong(1);
    // Checked while still 64 bits wide, since the cast below would cut a larger number down to a
    // plausible one.
    if (firstGid < 1 || firstGid > kMaxGid) return false;
    tileset.firstGid = static_cast<uint32_t>(firstGid);
    const pugi::xml_attribute source = node.attribute("source");
    if (!source) {
        tileset.loaded = true;
        if (!readTiles(node, context.fileName(), context, tileset, map)) return false;
        map.tilesets.push_back(std::move(tileset));
        return true;
    }
    // This resolved path is also what object templates are matched by, so it is kept even when the
    // file cannot be read.
    tileset.source = TMXReadContext::resolve(context.fileName(), source.value());
    // The document parses these bytes in place, so they must outlive it.
    std::vector<unsigned char> bytes;
    pugi::xml_document doc;
    if (!context.load(tileset.source, bytes)) {
        context.note(context.fileName(), "the tileset file " + tileset.source + " is missing; its tiles have no data");
    } else if (!doc.load_buffer_inplace(bytes.data(), bytes.size()) || !doc.child("tileset")) {
        context.note(context.fileName(),
                     "the tileset file " + tileset.source + " is not readable; its tiles have no data");
    } else {
        // A damaged tileset file costs that tileset's data, like a missing one, not the whole map.
        TMXMapInfo scratch;
        tileset.loaded = readTiles(doc.child("tileset"), tileset.source, context, tileset, scratch);
        if (tileset.loaded) {
            for (auto& entry : scratch.tileProperties) map.tileProperties[entry.first] = std::move(entry.second);
        } else {
            context.note(context.fileName(),
                         "the tileset file " + tileset.source + " is damaged; its tiles have no data");
            const uint32_t first = tileset.firstGid;
            // Whatever was read before the bad id is discarded. The first id and source are
            // restored, so that templates sharing this tileset can still shift their tile ids.
            tileset = TMXTilesetInfo();
            tileset.firstGid = first;
            tileset.source = TMXReadContext::resolve(context.fileName(), source.value());
        }
    }
    // Reached in the failed cases too: the tileset keeps its place in the list, without data.
    map.tilesets.push_back(std::move(tileset));
    return true;
}

}  // namespace engine
