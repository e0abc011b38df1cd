#pragma once

#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXReadContext.h"

namespace engine {

// Reads one <tileset> element of a map into the map's tilesets and tile properties. An external
// tileset (source="x.tsx") is read from its own file, resolved against the map's folder; a missing or
// unreadable file leaves a log line naming it and a tileset without data. False only for a damaged
// element (a first id or tile id out of range).
bool readTMXTileset(const pugi::xml_node& node, TMXReadContext& context, TMXMapInfo& map);

}  // namespace engine
