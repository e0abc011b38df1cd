#pragma once

class MapInfo;

// The map the path finder reads: the map scene's MapInfo, kept in the live runtime (not owned by
// it). The map scene sets it when it creates its MapInfo and clears it when it destroys it; until a
// map scene exists the caller sets it directly. With no runtime running Get gives null and Set does
// nothing, each with a log line.
class CurrentMap {
public:
    static MapInfo* Get();
    static void Set(MapInfo* map);
};
