#include "src/world/CurrentMap.h"

namespace
{
MapInfo* s_pCurrentMap = nullptr; // main thread only, like the map scene that sets it
}

MapInfo* CurrentMap::Get()
{
    return s_pCurrentMap;
}

void CurrentMap::Set(MapInfo* map)
{
    s_pCurrentMap = map;
}
