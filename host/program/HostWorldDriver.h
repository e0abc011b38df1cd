#pragma once

#include <map>
#include <vector>

#include "host/program/HostDriver.h"
#include "host/program/HostOptions.h"
#include "src/world/CPath.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"

class HostLog;

// Plays the map scene's part for one map: reads the map table through the engine's file utilities
// (so it and the map come out of the packs), sets the map up from its row, makes it the current map
// for the path finder and asks the path finder for paths, logging each with its legs. The map stays
// current until the driver goes.
class HostWorldDriver : public HostDriver {
public:
    // start() loads map `mapId` and finds each of the paths.
    HostWorldDriver(HostLog& log, int mapId, std::vector<HostOptions::PathQuery> paths);
    ~HostWorldDriver() override;  // the map stops being the current map
    HostWorldDriver(const HostWorldDriver&) = delete;
    HostWorldDriver& operator=(const HostWorldDriver&) = delete;

    // Loads map `id` (map 1 when the table has no such id); false with a log line when it cannot.
    void start() override;
    bool loadMap(int id);
    void findPath(const HostOptions::PathQuery& query);
    // The map; loaded only after loadMap answered true.
    const MapInfo& map() const { return m_map; }
    // Lines for the closing summary: the map and how the path queries went.
    void logSummary() const override;

private:
    // How many legs of the path end on a way-point node.
    int countWayPoints(const CPath& path) const;

    HostLog& m_log;
    const int m_mapId;
    const std::vector<HostOptions::PathQuery> m_paths;
    std::map<int, MapTemplInfo> m_table;
    MapInfo m_map;
    bool m_loaded = false;
    int m_queries = 0;
    int m_found = 0;
    int m_detours = 0;  // found paths of more than one leg
};
