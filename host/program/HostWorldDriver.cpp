/*
 * Loads one map from the map table, publishes it as the current map and runs the path queries
 * against it, logging each outcome. start() queries paths only after loadMap() has succeeded, and
 * m_loaded guards findPath() against being called without a map. The driver owns both the table
 * and the map, so the global current-map pointer refers into this object and is withdrawn in the
 * destructor. Counters filled by findPath() feed the closing summary.
 */
#include "host/program/HostWorldDriver.h"

#include <cstdio>
#include <utility>

#include "engine/files/FileSource.h"
#include "engine/files/FileUtils.h"
#include "host/program/HostLog.h"
#include "src/world/CurrentMap.h"

namespace {

const char* kMapTable = "config/res/mapinfo.csv";  // where the table reader looks for "res/mapinfo.csv"

// Where the file utilities find a file: in a pack, as a loose file, or nowhere.
const char* whereIs(const std::string& name) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::FileSource* source = files->getFileSource();
    // The pack is asked first, so a file present both in a pack and loose is reported as coming
    // from the pack.
    if (source != nullptr && source->existsInPack(name)) {
        return "from a pack";
    }
    return files->isFileExist(name) ? "as a loose file" : "not found";
}

}  // namespace

HostWorldDriver::HostWorldDriver(HostLog& log, int mapId, std::vector<HostOptions::PathQuery> paths)
    : m_log(log), m_mapId(mapId), m_paths(std::move(paths)) {}

HostWorldDriver::~HostWorldDriver() {
    // Cleared only while it still points here; a map that someone else has made current since then
    // is left alone.
    if (CurrentMap::Get() == &m_map) {
        CurrentMap::Set(nullptr);
    }
}

void HostWorldDriver::start() {
    if (loadMap(m_mapId)) {
        for (const HostOptions::PathQuery& query : m_paths) {
            findPath(query);
        }
    }
}

bool HostWorldDriver::loadMap(int id) {
    if (!MapTemplInfo::LoadTable(m_table)) {
        m_log.line("world: the map table %s is missing or empty", kMapTable);
        return false;
    }
    m_log.line("world: map table %s (%s) lists %zu map(s)", kMapTable, whereIs(kMapTable), m_table.size());
    auto row = m_table.find(id);
    if (row == m_table.end()) {
        m_log.line("world: no map %d in the table; taking map 1", id);
        // A request for map 7 in a table without it ends up with map 1, and the later log lines
        // show the id of the row actually used. The second lookup can fail as well, hence the
        // repeated check.
        row = m_table.find(1);
    }
    if (row == m_table.end()) {
        m_log.line("world: the table has no map 1 either");
        return false;
    }
    const MapTemplInfo& templ = row->second;
    // The row stays in m_table, which is declared before m_map and so destroyed after it; the
    // pointer remains valid for the map's whole life.
    m_map.Initial(&templ);
    // A missing root is the sign of a failed load. Returning here leaves m_loaded false and the
    // current map unchanged.
    if (m_map.GetMapRoot() == nullptr) {
        m_log.line("world: map %d (%s, kind %d) did not load", templ.m_iId, templ.m_strMapFile.c_str(),
                   templ.m_iMapKind);
        return false;
    }
    CurrentMap::Set(&m_map);
    m_loaded = true;
    m_log.line(
        "world: map %d \"%s\" (kind %d, %s) is the current map: %dx%d tiles of %gx%g, %zu obstacle(s), "
        "%zu way-point node(s)",
        templ.m_iId, templ.m_strMapFile.c_str(), templ.m_iMapKind, whereIs(templ.m_strMapFile), m_map.GetZoneColumns(),
        m_map.GetZoneRows(), m_map.GetTileWidth(), m_map.GetTileHeight(), m_map.GetRegions().size(),
        m_map.GetDijkNodes().size());
    return true;
}

void HostWorldDriver::findPath(const HostOptions::PathQuery& query) {
    if (!m_loaded) {
        return;
    }
    ++m_queries;
    CPath path;
    const bool found = path.CreateMovePath(query.from, query.to);
    const size_t legs = path.GetPath().size();
    char way[128];
    // The obstacle test only explains a failure; it is not made for a path that was found.
    if (!found && CPath::IsPointInUnreachRegion(query.to)) {
        std::snprintf(way, sizeof(way), "no path: the target lies inside an obstacle");
    } else if (!found) {
        std::snprintf(way, sizeof(way), "no path");
    } else if (legs == 1) {
        // Order matters from here on: one leg is a straight path, and a longer one whose way-point
        // count is 0 falls through to the outline wording.
        std::snprintf(way, sizeof(way), "found, straight: 1 leg");
    } else if (const int wayPoints = countWayPoints(path)) {
        std::snprintf(way, sizeof(way), "found, around the obstacles: %zu legs through %d way-point(s)", legs,
                      wayPoints);
    } else {
        std::snprintf(way, sizeof(way), "found, around the obstacles: %zu legs along their outlines", legs);
    }
    m_log.line("world: path (%g,%g) -> (%g,%g): %s", query.from.x, query.from.y, query.to.x, query.to.y, way);
    for (size_t i = 0; i < legs; ++i) {
        const CPath::PathUnit& leg = path.GetConstPathUnit(static_cast<int>(i));
        m_log.line("world:   leg %zu (serial %d): (%g,%g) -> (%g,%g)", i + 1, leg.serial, leg.from.x, leg.from.y,
                   leg.to.x, leg.to.y);
    }
    if (found) {
        ++m_found;
        // Found paths of 1, 3 and 4 legs leave m_found at 3 and m_detours at 2.
        m_detours += legs > 1 ? 1 : 0;
    }
}

// Compares the end of each leg with the map's nodes. Three legs ending at a node, another node and
// a target that is no node count as 2.
int HostWorldDriver::countWayPoints(const CPath& path) const {
    int count = 0;
    for (const CPath::PathUnit& leg : path.GetPath()) {
        for (const fVector2& node : m_map.GetDijkNodes()) {
            if (CPath::fvEuqual(leg.to, node)) {
                ++count;
                // Stops at the first match, so a leg counts once even if several nodes equal its
                // end.
                break;
            }
        }
    }
    return count;
}

void HostWorldDriver::logSummary() const {
    const MapTemplInfo* templ = m_map.GetTemplate();
    if (!m_loaded || templ == nullptr) {
        m_log.line("world: no map loaded");
        return;
    }
    m_log.line("world: map %d \"%s\" loaded; %d path(s) asked for, %d found, %d of them around obstacles", templ->m_iId,
               templ->m_strMapFile.c_str(), m_queries, m_found, m_detours);
}
