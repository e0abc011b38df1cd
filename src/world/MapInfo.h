#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/world/CRegion.h"
#include "src/world/MapTemplInfo.h"
#include "src/world/PCZone.h"
#include "src/world/fVector2.h"

namespace engine {
struct Size;
class Node;
class TMXLayer;
class TMXTiledMap;
}  // namespace engine

// The map that is on screen: its drawable root, its tile map, obstacle regions, the zone grid that
// finds regions near a point, the way-point graph, the three marker layers, and a cache of map nodes
// built ahead of time. The map scene owns the one instance; the path finder reads it.
class MapInfo {
public:
    struct PreLoadInfo {
        engine::Node* node;  // retained
        bool keep;
    };

    // A way-point graph edge while loading: node indices and squared length.
    struct line {
        int a;
        int b;
        int weight;
    };

    // One neighbour in the way-point graph (matrix index and weight), for the graph search.
    struct DijkEdge {
        int to;
        float weight;
    };

    // The most zone cells (tiles) a map may have: the grid is allocated whole, one cell a tile, so a
    // hostile header asking for millions of tiles is refused before it costs memory. 512 x 512 tiles is
    // far beyond any map of the game.
    static constexpr size_t kMaxZoneCells = 512 * 512;

    MapInfo();
    MapInfo(const MapInfo&) = delete;
    MapInfo& operator=(const MapInfo&) = delete;

    // Virtual operations in this order, the destructor last.
    virtual bool IsValidPosition(const fVector2& p) const;
    virtual void Initial(const MapTemplInfo* templ);
    virtual void EnterScene();
    virtual void LeaveScene();
    virtual void Tick();
    virtual void PreLoadMap(const MapTemplInfo* templ, bool keep);
    virtual ~MapInfo();

    // The zone cell, or null without a tile map or outside the grid.
    const PCZone* GetZone(int column, int row) const {
        if (column < 0 || row < 0 || column >= m_iZoneColumns || row >= m_iZoneRows) return nullptr;
        return &m_vZones[column + row * m_iZoneColumns];
    }
    PCZone* GetZone(int column, int row) {
        return const_cast<PCZone*>(static_cast<const MapInfo*>(this)->GetZone(column, row));
    }
    bool GetShadow(float x, float y) const;
    bool IsReachArea(float x, float y, int unused) const;
    bool IsShowFlash(float x, float y) const;

    engine::Node* TryGetPreLoadMap(int id) const;
    void PurgeCachedData();

    void LoadRegionBinary();
    void RegisteAllRegion();
    void LoadDijk();

    // How the map scene plays a scene animation (tag, movement) for IsShowFlash.
    void SetSceneAnimatePlayer(std::function<void(int, const char*)> player);

    const MapTemplInfo* GetTemplate() const { return m_pTemplate; }
    // The template's kind, 0 without a template.
    int GetMapKind() const { return m_pTemplate ? m_pTemplate->m_iMapKind : 0; }
    engine::Node* GetMapRoot() const { return m_pMapRoot; }
    engine::TMXTiledMap* GetTileMap() const { return m_pTileMap; }
    int GetZoneColumns() const { return m_iZoneColumns; }
    int GetZoneRows() const { return m_iZoneRows; }
    float GetTileWidth() const { return m_fTileWidth; }
    float GetTileHeight() const { return m_fTileHeight; }
    const std::vector<CRegion>& GetRegions() const { return m_vRegions; }
    const std::vector<fVector2>& GetDijkNodes() const { return m_vDijkNodes; }
    // The (N+2) x (N+2) way-point matrix, row-major; empty without way-points.
    const std::vector<float>& GetDijkMatrix() const { return m_vDijkMatrix; }
    float GetDijkWeight(int row, int column) const { return m_vDijkMatrix[row * (m_vDijkNodes.size() + 2) + column]; }
    void SetDijkWeight(int row, int column, float w) { m_vDijkMatrix[row * (m_vDijkNodes.size() + 2) + column] = w; }
    // Neighbours of node vertex i (1..N) along the graph's lines, from the matrix.
    const std::vector<DijkEdge>& GetDijkNeighbours(int vertex) const { return m_vDijkNeighbours[vertex - 1]; }
    // The N+2 floats the graph search uses as its distance list.
    std::vector<float>& GetDistanceScratch() { return m_vDistance; }
    // The regions whose vertical extent reaches zone row `row` (rows outside the grid are clamped to
    // its edge rows), registered or not. Any region holding a height y lists under the row of y.
    const std::vector<int>& GetRowRegions(int row) const { return m_vRowRegions[row]; }
    // Whether the region is registered in some zone cell of columns c0..c1 and rows r0..r1.
    bool IsRegisteredWithin(int id, int c0, int c1, int r0, int r1) const;

private:
    void Reset();
    void SetMapRoot(engine::Node* root);
    engine::Node* BuildMapNode(const MapTemplInfo& templ) const;
    // The sprite root of a single-picture map, centred in the window; null when the picture is missing.
    engine::Node* BuildPictureRoot(const std::string& file) const;
    engine::TMXTiledMap* FindSceneTileMap(engine::Node* root) const;
    static bool FitsZoneGrid(const engine::Size& tiles);
    void SetUpTileMap();
    void IndexRegionRows();
    // The tile of a marker layer under a point; 0 when the layer is absent or the point outside it.
    unsigned int MarkerTileAt(const engine::TMXLayer* layer, float x, float y) const;

    const MapTemplInfo* m_pTemplate;
    int m_iZoneColumns;
    int m_iZoneRows;
    std::vector<PCZone> m_vZones;
    std::vector<CRegion> m_vRegions;
    std::vector<fVector2> m_vDijkNodes;
    std::vector<float> m_vDijkMatrix;
    std::vector<std::vector<DijkEdge>> m_vDijkNeighbours;
    std::vector<float> m_vDistance;
    std::vector<std::vector<int>> m_vRegionCells;  // per region, the zone cells it is registered in
    std::vector<std::vector<int>> m_vRowRegions;   // per zone row, regions whose extent reaches it
    float m_fTileWidth;
    float m_fTileHeight;
    engine::TMXTiledMap* m_pTileMap;
    engine::TMXLayer* m_pShadowLayer;
    engine::TMXLayer* m_pEffectsLayer;
    engine::TMXLayer* m_pLimitLayer;
    engine::Node* m_pMapRoot;  // retained while it is the map root
    std::map<int, PreLoadInfo> m_mapPreLoad;
    std::function<void(int, const char*)> m_fnPlaySceneAnimate;
};
