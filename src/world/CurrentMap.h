#pragma once

class MapInfo;

// The map the path finder reads: the map scene's MapInfo. The map scene sets it when it creates its
// MapInfo and clears it when it destroys it; until a map scene exists the caller sets it directly.
class CurrentMap
{
public:
    static MapInfo* Get();
    static void Set(MapInfo* map);
};
