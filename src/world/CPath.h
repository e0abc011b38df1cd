#pragma once

#include <vector>

#include "src/world/fVector2.h"

class CRegion;
class MapInfo;

// The path finder every walking actor owns. It turns a start and a target on the current map into
// straight legs that avoid the map's obstacle polygons: the straight line first, then the map's
// way-point graph, then a detour that follows obstacle outlines one vertex at a time.
class CPath {
public:
    struct PathUnit {
        fVector2 from;
        fVector2 to;
        int serial;
    };

    CPath();
    virtual ~CPath();

    const PathUnit& GetConstPathUnit(int i) const { return m_vPath[i]; }
    const std::vector<PathUnit>& GetPath() const { return m_vPath; }
    const fVector2& GetDestination() const { return m_vDestination; }

    bool ClearPath();
    // One leg a -> b with the next serial, without any obstacle test.
    bool AddLinePath(const fVector2& a, const fVector2& b);
    // The entry point: answers whether a path to target was found; the legs are in the path.
    bool CreateMovePath(const fVector2& start, const fVector2& target);

    // Whether p lies inside an obstacle polygon registered within ten zone cells of it.
    static bool IsPointInUnreachRegion(const fVector2& p);
    // Whether the straight way from p to the destination crosses no region of at least minLevel.
    bool IsReachDes(const fVector2& p, int minLevel) const;

    static fVector2 fvSub(const fVector2& a, const fVector2& b);
    static float fvMulti(const fVector2& a, const fVector2& b);
    static bool fvEuqual(const fVector2& a, const fVector2& b);
    // Whether segment p1-p2 crosses segment q1-q2; boxes that only touch never cross.
    static bool CheckCross(const fVector2& p1, const fVector2& p2, const fVector2& q1, const fVector2& q2);
    // Whether segment a-b crosses an edge of the region; edges sharing an end point with a-b are skipped.
    static bool CheckCross(const fVector2& a, const fVector2& b, const CRegion* region);
    // Where segment a-b meets segment c-d, if it does.
    static bool CheckLineCross(const fVector2& a, const fVector2& b, const fVector2& c, const fVector2& d, float& x,
                               float& y);
    // The crossing of a-b with the region's outline nearest to a (closer than 10000 units).
    static bool CheckCross(const fVector2& a, const fVector2& b, const CRegion* region, float& x, float& y,
                           float& distance, int& edge);
    // The crossing of a-b nearest to a over every region of the current map except excludeId.
    static bool GetMinCrossPos(const fVector2& a, const fVector2& b, int excludeId, float& x, float& y, int& regionId,
                               int& edge);

    // The way-point graph stage; answers the number of legs, 0 when no path was found.
    int BuildDijkPath(const fVector2& start, const fVector2& target, int minLevel);
    // The detour stage.
    bool FindPath(const fVector2& p, bool reset, int region, int edge, int vertex);

    // The next leg serial: 1, 2, ... 255, 0, 1, ...
    static int RequestIndexFactory();

    // The way-point stage's two steps. Connecting writes the start and end costs of every node into
    // the map's matrix (squared length, or FLT_MAX when a region is in the way). The search then finds
    // the cheapest way from start to end through the nodes; it fails when any node cannot be reached.
    // nodes receives the way-point node indices in walking order.
    static void ConnectWayPointEnds(MapInfo& map, const fVector2& start, const fVector2& target);
    static bool SearchWayPointGraph(MapInfo& map, std::vector<int>& nodes);

private:
    void AppendLeg(const fVector2& from, const fVector2& to);
    // Whether the straight way from p to the destination is free and at least 0.01 long; appends it.
    bool AppendStraightLeg(const fVector2& p);
    // Appends p -> X and goes on around the region X lies on, remembering (region, edge) as left.
    bool GoOnFromCrossing(const fVector2& p, float x, float y, int crossRegion, int crossEdge, int region, int edge);

    std::vector<PathUnit> m_vPath;
    fVector2 m_vDestination;
    int m_iMemoRegion;
    int m_iMemoEdge;
};
