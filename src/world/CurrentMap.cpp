/*
 * Keeps no state of its own: both calls look up the live runtime anew and use its map pointer.
 */
#include "src/world/CurrentMap.h"

#include "src/common/RuntimeServices.h"

MapInfo* CurrentMap::Get() {
    RuntimeServices* live = RuntimeServices::LiveFor("CurrentMap::Get");
    return live ? live->currentMap : nullptr;
}

void CurrentMap::Set(MapInfo* map) {
    if (RuntimeServices* live = RuntimeServices::LiveFor("CurrentMap::Set")) live->currentMap = map;
}
