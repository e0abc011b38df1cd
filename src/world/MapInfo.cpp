/*
 * Builds one map from its template and answers what the path finder and the scene ask of it.
 * Initial empties the old state, takes the node from the preload cache or builds it, finds the
 * tile map and, if the grid fits, lets SetUpTileMap read the marker layers, the obstacle polygons
 * and the way-point graph. Regions are indexed by row and by the zone cells their edges pass, and
 * both indexes rely on a region's id being its place in m_vRegions. The tile map and layer
 * pointers point into the node tree, so they must be cleared whenever the root is given up.
 */
#include "src/world/MapInfo.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Node.h"
#include "engine/scene_reader/SceneComponent.h"
#include "engine/scene_reader/SceneNode.h"
#include "engine/scene_reader/SceneReader.h"
#include "engine/sprites/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/tilemap/TruncateCoordinate.h"

namespace {
// A way-point graph keeps an (N+2) x (N+2) matrix; beyond this many nodes it is taken for damage.
const size_t kMaxDijkNodes = 4096;

const char* ShapeName(engine::TMXObjectShape shape) {
    switch (shape) {
        case engine::TMXObjectShape::Rectangle:
            return "a rectangle";
        case engine::TMXObjectShape::Ellipse:
            return "an ellipse";
        case engine::TMXObjectShape::Point:
            return "a point";
        case engine::TMXObjectShape::Polygon:
            return "a polygon";
        case engine::TMXObjectShape::Polyline:
            return "a polyline";
        case engine::TMXObjectShape::Text:
            return "a text";
        case engine::TMXObjectShape::Capsule:
            return "a capsule";
    }
    return "an object";
}

// The editor draws an object group's objects shifted by the group's offset (its own and its enclosing
// groups'); the world reads the objects' own coordinates, so such a map is most likely not what its
// author sees.
void LogGroupOffset(const engine::TMXObjectGroup& group, const MapTemplInfo* templ) {
    if (group.offsetX == 0.0f && group.offsetY == 0.0f) return;
    engine::log(
        "map: %s: the object group \"%s\" is offset by (%g, %g); its objects are read at their own "
        "coordinates, without the offset",
        templ ? templ->m_strMapFile.c_str() : "the map", group.name.c_str(), group.offsetX, group.offsetY);
}

// Squared length in 32-bit integers, wrapping as the map data's own arithmetic does.
int SquaredWeight(int dx, int dy) {
    // Unsigned arithmetic wraps where signed overflow would be undefined. Negative steps come out
    // right as well: 3 and -4 give 25.
    const uint32_t sum =
        static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) + static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy);
    return static_cast<int>(sum);
}
}  // namespace

MapInfo::MapInfo()
    : m_pTemplate(nullptr),
      m_iZoneColumns(0),
      m_iZoneRows(0),
      m_fTileWidth(0.0f),
      m_fTileHeight(0.0f),
      m_pTileMap(nullptr),
      m_pShadowLayer(nullptr),
      m_pEffectsLayer(nullptr),
      m_pLimitLayer(nullptr),
      m_pMapRoot(nullptr) {}

MapInfo::~MapInfo() {
    SetMapRoot(nullptr);
    PurgeCachedData();
}

void MapInfo::SetMapRoot(engine::Node* root) {
    engine::assignRetained(m_pMapRoot, root);
}

// Leaves the template pointer and the preload cache alone, so preloaded maps outlive a change of
// map.
void MapInfo::Reset() {
    SetMapRoot(nullptr);
    m_pTileMap = nullptr;
    m_pShadowLayer = m_pEffectsLayer = m_pLimitLayer = nullptr;
    m_iZoneColumns = m_iZoneRows = 0;
    m_fTileWidth = m_fTileHeight = 0.0f;
    // The zone cells stay, with their lists' storage, for the next map (a large map has tens of
    // thousands of them): only the cells regions were registered in hold ids, and those are emptied.
    for (const std::vector<int>& cells : m_vRegionCells) {
        // This needs the cell lists, so it must run before they are cleared below. Otherwise old
        // region ids would stay in cells the next map uses again.
        for (int cell : cells) m_vZones[static_cast<size_t>(cell)].Initial();
    }
    m_vRegions.clear();
    m_vRegionCells.clear();
    m_vRowRegions.clear();
    m_vDijkNodes.clear();
    m_vDijkMatrix.clear();
    m_vDijkNeighbours.clear();
    m_vDistance.clear();
}

// Without a tile map, as with a single picture, every position is valid. The borders belong to the
// map: 100 columns of 32 units allow x from 0 to 3200 inclusive.
bool MapInfo::IsValidPosition(const fVector2& p) const {
    if (m_pTileMap == nullptr) return true;
    return p.x >= 0.0f && p.x <= m_iZoneColumns * m_fTileWidth && p.y >= 0.0f && p.y <= m_iZoneRows * m_fTileHeight;
}

// A null template leaves the present map as it is; with any other the old map is gone even if the
// new one cannot be built.
void MapInfo::Initial(const MapTemplInfo* templ) {
    if (templ == nullptr) return;
    Reset();
    m_pTemplate = templ;
    // A single picture has no tile map, so no regions, zones or way-points; it is never preloaded.
    // Scene files and tile-map files come from the preload cache or are built now.
    const int kind = templ->m_iMapKind;
    if (kind == MAP_KIND_PICTURE) {
        SetMapRoot(BuildPictureRoot(templ->m_strMapFile));
        return;
    }
    if (kind != MAP_KIND_SCENE_FILE && kind != MAP_KIND_TILE_MAP) return;
    engine::Node* root = TryGetPreLoadMap(templ->m_iId);
    if (root == nullptr) root = BuildMapNode(*templ);
    if (root == nullptr) return;
    SetMapRoot(root);
    // A tile-map file's root is the tile map itself, while in a scene file it hangs from a
    // component further down. Without one the root is still kept, but no regions, zones or
    // way-points are read.
    m_pTileMap = kind == MAP_KIND_SCENE_FILE ? FindSceneTileMap(root) : dynamic_cast<engine::TMXTiledMap*>(root);
    if (m_pTileMap == nullptr) return;
    // Must come before SetUpTileMap, which allocates one zone cell per tile.
    if (!FitsZoneGrid(m_pTileMap->getMapSize())) {
        engine::log("map %d (%s): %g x %g tiles exceed the zone grid's %zu cells; the map is refused", templ->m_iId,
                    templ->m_strMapFile.c_str(), m_pTileMap->getMapSize().width, m_pTileMap->getMapSize().height,
                    kMaxZoneCells);
        Reset();
        return;
    }
    SetUpTileMap();
}

bool MapInfo::FitsZoneGrid(const engine::Size& tiles) {
    const int columns = engine::truncateCoordinate(tiles.width);
    const int rows = engine::truncateCoordinate(tiles.height);
    if (columns <= 0 || rows <= 0) return true;
    // Multiplied as size_t because a product of two ints can overflow: 70000 x 70000 is already
    // more than a 32-bit int holds.
    return static_cast<size_t>(columns) * static_cast<size_t>(rows) <= kMaxZoneCells;
}

engine::Node* MapInfo::BuildPictureRoot(const std::string& file) const {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (picture == nullptr) return nullptr;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(window.width / 2, window.height / 2);
    // On a 1280 x 800 frame the picture is enlarged by 800/768.
    const engine::GLView* view = director->getOpenGLView();
    if (view != nullptr && view->getFrameSize().width == 1280.0f && view->getFrameSize().height == 800.0f)
        picture->setScale(1.0416666f);
    return picture;
}

// The carrier is the child that has the same tag as the root. A missing child, component or tile
// map, or one of another type, ends in null.
engine::TMXTiledMap* MapInfo::FindSceneTileMap(engine::Node* root) const {
    const auto* carrier = dynamic_cast<engine::SceneNode*>(root->getChildByTag(root->getTag()));
    if (carrier == nullptr) return nullptr;
    const engine::SceneComponent* component = carrier->getComponent("TileMap");
    if (component == nullptr) return nullptr;
    return dynamic_cast<engine::TMXTiledMap*>(component->getNode());
}

void MapInfo::SetUpTileMap() {
    // These layers are read as data by MarkerTileAt and are hidden so that their tiles are not
    // drawn. A layer the map lacks stays null, and its queries then find no tile.
    m_pShadowLayer = m_pTileMap->getLayer("shadow");
    m_pEffectsLayer = m_pTileMap->getLayer("effects");
    m_pLimitLayer = m_pTileMap->getLayer("limit");
    for (engine::TMXLayer* layer : {m_pShadowLayer, m_pEffectsLayer, m_pLimitLayer}) {
        if (layer != nullptr) layer->setVisible(false);
    }
    // Grid and tile size must be set before the regions are loaded, since indexing and registering
    // them divide by the tile size and clamp to the grid.
    m_iZoneColumns = engine::truncateCoordinate(m_pTileMap->getMapSize().width);
    m_iZoneRows = engine::truncateCoordinate(m_pTileMap->getMapSize().height);
    m_fTileWidth = m_pTileMap->getTileSize().width;
    m_fTileHeight = m_pTileMap->getTileSize().height;
    m_vZones.resize(static_cast<size_t>(m_iZoneColumns) * static_cast<size_t>(m_iZoneRows));
    LoadRegionBinary();
    LoadDijk();
}

void MapInfo::EnterScene() {}

void MapInfo::Tick() {}

// Empties the zone cells and the cell lists but keeps the regions. IsRegisteredWithin then answers
// false for each of them, so the path finder's point test finds no obstacle, while its crossing
// tests still see the polygons. The outer list keeps its length because it is indexed by region
// id.
void MapInfo::LeaveScene() {
    for (PCZone& zone : m_vZones) zone.Initial();
    for (std::vector<int>& cells : m_vRegionCells) cells.clear();
}

void MapInfo::LoadRegionBinary() {
    m_vRegions.clear();
    m_vRegionCells.clear();
    // Run while there are no regions yet, so that each row has an empty list even when the map has
    // no obstacles and the function returns early; the path finder indexes these lists by row.
    IndexRegionRows();
    const engine::TMXObjectGroup* blocks = m_pTileMap ? m_pTileMap->getObjectGroup("blocks") : nullptr;
    if (blocks == nullptr || blocks->objects.empty()) return;
    LogGroupOffset(*blocks, m_pTemplate);
    m_vRegions.reserve(blocks->objects.size());
    int index = 0;
    for (const engine::TMXObject& object : blocks->objects) {
        CRegion region;
        // An object without points still takes an id and a place in the list, so that id and index
        // stay equal for the ones after it.
        region.SetId(index++);
        // A region is its polygon's outline; any other shape here is most likely a slip in the map.
        if (!object.hasPoints)
            engine::log("map: %s: object %d of \"blocks\" is %s without points; its region is empty",
                        m_pTemplate ? m_pTemplate->m_strMapFile.c_str() : "the map", object.id,
                        ShapeName(object.shape));
        // The y offset of a point counts against the object's y: an object at (100, 200) with a
        // point (10, 30) gives (110, 170).
        for (const engine::TMXPoint& point : object.points)
            region.AddPoint(fVector2(static_cast<float>(object.x + point.x), static_cast<float>(object.y - point.y)));
        m_vRegions.push_back(region);
    }
    IndexRegionRows();
    RegisteAllRegion();
}

// Lists each region under every row its extent touches. With tiles 32 high, an extent from 40 to
// 100 goes under rows 1, 2 and 3. Parts outside the grid count for the nearest border row, and
// regions without points are left out because their box means nothing.
void MapInfo::IndexRegionRows() {
    m_vRowRegions.assign(std::max(m_iZoneRows, 0), std::vector<int>());
    if (m_iZoneRows <= 0) return;
    const auto clampRow = [this](float y) {
        return std::min(std::max(engine::truncateCoordinate(y / m_fTileHeight), 0), m_iZoneRows - 1);
    };
    for (const CRegion& region : m_vRegions) {
        if (region.GetPointCount() == 0) continue;
        for (int r = clampRow(region.GetMinY()); r <= clampRow(region.GetMaxY()); ++r)
            m_vRowRegions[r].push_back(region.GetId());
    }
}

// A cell number is column + row * columns, so with 100 columns cell 205 is column 5, row 2. id
// must be a valid index into m_vRegions.
bool MapInfo::IsRegisteredWithin(int id, int c0, int c1, int r0, int r1) const {
    for (int cell : m_vRegionCells[id]) {
        const int column = cell % m_iZoneColumns;
        const int row = cell / m_iZoneColumns;
        if (column >= c0 && column <= c1 && row >= r0 && row <= r1) return true;
    }
    return false;
}

// Enters each region in the zone cells its edges pass through; cells wholly inside a polygon are
// not entered. Each edge is handled by the grid boundaries it crosses, with simple runs for edges
// that stay in one row or one column.
void MapInfo::RegisteAllRegion() {
    const float w = m_fTileWidth;
    const float h = m_fTileHeight;
    m_vRegionCells.assign(m_vRegions.size(), std::vector<int>());
    // The zone and the region's own cell list are always written together, because Reset uses the
    // lists to find the cells to empty. A position without a zone is skipped in both.
    const auto add = [this](int column, int row, int id) {
        PCZone* zone = GetZone(column, row);
        if (zone == nullptr) return;
        zone->AddRegion(id);
        m_vRegionCells[id].push_back(column + row * m_iZoneColumns);
    };
    for (const CRegion& region : m_vRegions) {
        const int id = region.GetId();
        for (int i = 0; i < region.GetPointCount(); ++i) {
            const fVector2& a = *region.GetPoint(i);
            const fVector2& b = *region.GetPoint(i + 1);
            const int ca = engine::truncateCoordinate(a.x / w), ra = engine::truncateCoordinate(a.y / h);
            const int cb = engine::truncateCoordinate(b.x / w), rb = engine::truncateCoordinate(b.y / h);
            // Cells outside the grid are skipped, so the loops run over the grid's part of each range.
            if (ra == rb) {
                for (int c = std::max(std::min(ca, cb), 0); c <= std::min(std::max(ca, cb), m_iZoneColumns - 1); ++c)
                    add(c, ra, id);
                continue;
            }
            if (ca == cb) {
                for (int r = std::max(std::min(ra, rb), 0); r <= std::min(std::max(ra, rb), m_iZoneRows - 1); ++r)
                    add(ca, r, id);
                continue;
            }
            // Neither division here nor the one by k below can hit zero: the ends lie in different
            // columns and different rows, so they differ in x and in y.
            const float k = (a.y - b.y) / (a.x - b.x);
            // With 32 x 32 tiles the edge (16,16)-(80,48) has k 0.5 and m 8. It crosses row
            // boundary 1 at x 48, giving cells (1,1) and (1,0), then column boundary 1 at y 24,
            // giving (1,0) and (0,0), and column boundary 2 at y 40, giving (2,1) and (1,1).
            const float m = b.y - b.x * k;
            // Boundary j touches rows j and j-1 (columns likewise), so j runs up to the row count.
            for (int j = std::max(std::min(ra, rb) + 1, 0); j <= std::min(std::max(ra, rb), m_iZoneRows); ++j) {
                const float x = (j * h - m) / k;
                const int q = engine::truncateCoordinate(x / w);
                add(q, j, id);
                add(q, j - 1, id);
            }
            for (int j = std::max(std::min(ca, cb) + 1, 0); j <= std::min(std::max(ca, cb), m_iZoneColumns); ++j) {
                const float y = k * (j * w) + m;
                const int s = engine::truncateCoordinate(y / h);
                add(j, s, id);
                add(j - 1, s, id);
            }
        }
        // Neighbouring edges and the two boundary loops name the same cell repeatedly; one entry
        // each keeps the later scans short.
        std::vector<int>& cells = m_vRegionCells[id];
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    }
}

// Turns the lines of the "dijk" group into a graph. Points with exactly the same coordinates
// become one node, which is how separate lines are joined, and each pair of following points
// becomes a connection in both directions. Matrix indices are node indices plus one, leaving the
// first and last for the start and end of a search.
void MapInfo::LoadDijk() {
    m_vDijkNodes.clear();
    m_vDijkMatrix.clear();
    m_vDijkNeighbours.clear();
    m_vDistance.clear();
    const engine::TMXObjectGroup* dijk = m_pTileMap ? m_pTileMap->getObjectGroup("dijk") : nullptr;
    if (dijk == nullptr || dijk->objects.empty()) return;
    LogGroupOffset(*dijk, m_pTemplate);
    std::vector<line> lines;
    std::map<std::pair<float, float>, int> known;  // exact coordinates to node index
    for (const engine::TMXObject& object : dijk->objects) {
        // The first object without points ends the reading; what was gathered before it is kept.
        if (!object.hasPoints) break;
        int previous = -1;
        for (const engine::TMXPoint& point : object.points) {
            const fVector2 position(static_cast<float>(object.x + point.x), static_cast<float>(object.y - point.y));
            // emplace inserts only a new position, and its index is the node count before the push
            // below. For a known position the index stored earlier comes back.
            const auto found =
                known.emplace(std::make_pair(position.x, position.y), static_cast<int>(m_vDijkNodes.size()));
            if (found.second) m_vDijkNodes.push_back(position);
            const int index = found.first->second;
            if (previous >= 0) {
                const fVector2& a = m_vDijkNodes[previous];
                const fVector2& b = m_vDijkNodes[index];
                // The steps are truncated to whole units before squaring, unlike the start and end
                // costs of a search, which the path finder computes in floats.
                lines.push_back(
                    line{previous, index,
                         SquaredWeight(engine::truncateCoordinate(b.x - a.x), engine::truncateCoordinate(b.y - a.y))});
            }
            previous = index;
        }
    }
    // The matrix grows with the square of the count: 4096 nodes already need 4098 x 4098 floats,
    // about 67 million bytes.
    if (m_vDijkNodes.size() > kMaxDijkNodes) {
        engine::log("map: %u way-point nodes are more than a map can hold; the map has no way-points",
                    static_cast<unsigned>(m_vDijkNodes.size()));
        m_vDijkNodes.clear();
        return;
    }
    const int n = static_cast<int>(m_vDijkNodes.size());
    if (n == 0) return;
    // FLT_MAX stands for no connection, the same mark the path finder writes for a blocked way to
    // the start or end.
    m_vDijkMatrix.assign(static_cast<size_t>(n + 2) * static_cast<size_t>(n + 2), FLT_MAX);
    for (int i = 0; i < n + 2; ++i) SetDijkWeight(i, i, 0.0f);
    // When two nodes are joined more than once, the last line's weight stays.
    for (const line& l : lines) {
        SetDijkWeight(l.a + 1, l.b + 1, static_cast<float>(l.weight));
        SetDijkWeight(l.b + 1, l.a + 1, static_cast<float>(l.weight));
    }
    // Built in a second pass so that repeated connections read the final matrix weight. The lists
    // hold only connections between nodes; those to the start and end change with each search and
    // are kept in the matrix alone.
    m_vDijkNeighbours.assign(n, std::vector<DijkEdge>());
    for (const line& l : lines) {
        // Two equal points in a row give a line from a node to itself, which leads nowhere.
        if (l.a == l.b) continue;
        const float weight = GetDijkWeight(l.a + 1, l.b + 1);
        // The lists are indexed by node, while the target stored in them is the matrix index, one
        // higher.
        m_vDijkNeighbours[l.a].push_back(DijkEdge{l.b + 1, weight});
        m_vDijkNeighbours[l.b].push_back(DijkEdge{l.a + 1, weight});
    }
    // Room for the nodes and both ends, so that a search can use it without allocating.
    m_vDistance.assign(n + 2, 0.0f);
}

// The tile id of a marker layer at a map position. Zero means no tile, and also no layer or a
// position outside the grid, so callers cannot tell these apart.
unsigned int MapInfo::MarkerTileAt(const engine::TMXLayer* layer, float x, float y) const {
    if (layer == nullptr) return 0;
    const int column = engine::truncateCoordinate(x / m_fTileWidth);
    if (column < 0 || column >= m_iZoneColumns) return 0;
    // Map y grows upwards while layer rows count from the top: with 50 rows of 32 units, y 96
    // gives 50 - 3 - 1 = row 46.
    const float rowFromTop = static_cast<float>(m_iZoneRows) - y / m_fTileHeight - 1.0f;
    const int row = engine::truncateCoordinate(rowFromTop);
    if (row < 0 || row >= m_iZoneRows) return 0;
    return layer->getTileGIDAt(column, row);
}

bool MapInfo::GetShadow(float x, float y) const {
    return MarkerTileAt(m_pShadowLayer, x, y) != 0;
}

// True where the limit layer has a tile, so a map without that layer answers false everywhere.
bool MapInfo::IsReachArea(float x, float y, int) const {
    return MarkerTileAt(m_pLimitLayer, x, y) != 0;
}

// More than a query: each call on a tile with an "id" property also starts that animation through
// the player that was set. The answer is true even when no player is set.
bool MapInfo::IsShowFlash(float x, float y) const {
    const unsigned int gid = MarkerTileAt(m_pEffectsLayer, x, y);
    if (gid == 0) return false;
    const engine::TMXProperties* properties = m_pTileMap->getPropertiesForGID(gid);
    if (properties == nullptr) return false;
    const auto id = properties->find("id");
    if (id == properties->end()) return false;
    // The property is text; strtod gives 0 when it does not begin with a number, so such a tile
    // plays animation 0.
    if (m_fnPlaySceneAnimate)
        m_fnPlaySceneAnimate(engine::truncateCoordinate(std::strtod(id->second.c_str(), nullptr)), "play");
    return true;
}

// Replaces the previous player; an empty function turns playing off, as IsShowFlash tests it
// before the call.
void MapInfo::SetSceneAnimatePlayer(std::function<void(int, const char*)> player) {
    m_fnPlaySceneAnimate = std::move(player);
}

// Takes no hold on the new node, so the caller must retain it: Initial does so through SetMapRoot,
// PreLoadMap with its own retain. Other kinds give null, which keeps single pictures out of the
// cache.
engine::Node* MapInfo::BuildMapNode(const MapTemplInfo& templ) const {
    if (templ.m_iMapKind == MAP_KIND_SCENE_FILE)
        return engine::SceneReader::getInstance()->createNodeWithSceneFile(templ.m_strMapFile);
    if (templ.m_iMapKind == MAP_KIND_TILE_MAP) return engine::TMXTiledMap::create(templ.m_strMapFile);
    return nullptr;
}

void MapInfo::PreLoadMap(const MapTemplInfo* templ, bool keep) {
    // A map already in the cache is left as it is, including its keep flag, even when this call
    // passes another one.
    if (templ == nullptr || m_mapPreLoad.count(templ->m_iId) != 0) return;
    // Built before room is made, so a map that fails to load costs no cached one.
    engine::Node* node = BuildMapNode(*templ);
    if (node == nullptr) return;
    // One entry without keep makes room, but never the node the visible map is made of: stripping it
    // would leave the map without its layers and this object with dangling layer pointers.
    for (auto it = m_mapPreLoad.begin(); it != m_mapPreLoad.end(); ++it) {
        if (!it->second.keep && it->second.node != m_pMapRoot) {
            // The children are taken off first, so the tree is emptied even if something else
            // still holds the node.
            it->second.node->removeAllChildrenWithCleanup(true);
            it->second.node->release();
            m_mapPreLoad.erase(it);
            // At most one entry goes per call. The loop must also stop here because erase has made
            // the iterator invalid.
            break;
        }
    }
    // The cache's own hold, given back either when the entry makes room or in PurgeCachedData.
    node->retain();
    m_mapPreLoad[templ->m_iId] = PreLoadInfo{node, keep};
}

// The node stays the cache's. A caller that keeps it needs its own hold, because a later
// PreLoadMap may release any entry that is neither marked keep nor the current root.
engine::Node* MapInfo::TryGetPreLoadMap(int id) const {
    const auto it = m_mapPreLoad.find(id);
    return it == m_mapPreLoad.end() ? nullptr : it->second.node;
}

// Gives back the one hold taken per entry, those marked keep included. The map on show does not
// depend on it, as SetMapRoot holds the root separately.
void MapInfo::PurgeCachedData() {
    for (auto& entry : m_mapPreLoad) entry.second.node->release();
    m_mapPreLoad.clear();
}
