#pragma once

#include <vector>

#include "src/world/CPath.h"
#include "src/world/MapInfo.h"

// The reference path finder: the game's path rules written step by step with no shortcut (the plain
// scans, the quadratic graph search with predecessor lists, the gathered region list), which the
// production CPath must match leg for leg on generated maps. It is a second reading of the same rules,
// not a proof of them: were both wrong the same way, comparing them would not show it. Correctness rests
// on the hand-computed geometry and path tests (GeometryTest.cpp, CPathTest.cpp, whose expected crossings
// and legs were worked out by hand), so keep those even where this comparison seems to cover the same
// ground. It reads one map given at construction and keeps its own copy of the way-point matrix.
class ReferencePathFinder {
public:
    explicit ReferencePathFinder(const MapInfo& map);

    bool CreateMovePath(const fVector2& start, const fVector2& target);
    const std::vector<CPath::PathUnit>& GetPath() const { return m_vPath; }

    bool IsPointInUnreachRegion(const fVector2& p) const;
    bool IsReachDes(const fVector2& p, int minLevel) const;
    static bool CheckCross(const fVector2& a, const fVector2& b, const CRegion* region);
    bool GetMinCrossPos(const fVector2& a, const fVector2& b, int excludeId, float& x, float& y, int& regionId,
                        int& edge) const;
    int BuildDijkPath(const fVector2& start, const fVector2& target, int minLevel);
    bool FindPath(const fVector2& p, bool reset, int region, int edge, int vertex);

    // Step 4 of the way-point stage alone: connects start and target to every node with the plain scan.
    void ConnectEnds(const fVector2& start, const fVector2& target);
    // Steps 5 and 6 alone over the current matrix; nodes gets the node indices in order.
    bool ShortestPath(std::vector<int>& nodes);

private:
    void Append(const fVector2& from, const fVector2& to);
    float& M(int row, int column) { return m_vMatrix[row * (m_iNodes + 2) + column]; }

    const MapInfo& m_map;
    int m_iNodes;
    std::vector<float> m_vMatrix;
    std::vector<float> m_vDist;
    std::vector<CPath::PathUnit> m_vPath;
    fVector2 m_vDestination;
    int m_iMemoRegion = -1;
    int m_iMemoEdge = -1;
    int m_iDepth = 0;
    int m_iSerial = 0;
};
