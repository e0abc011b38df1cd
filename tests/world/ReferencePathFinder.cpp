/*
 * Finds a path in up to three stages: a straight leg, the way-point graph, then a walk along
 * region outlines. CreateMovePath sets the destination that the later stages read from the object,
 * so it must run before BuildDijkPath or FindPath is called alone. Legs collect in one list that
 * each stage clears at its start. For map kind 2 each stage gives up, so the answer is false with
 * no legs.
 */
#include "ReferencePathFinder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Moves x a ten-thousandth of the way to y, 0.1 units over a distance of 1000, so that a test
// starting on an outline does not meet that same spot again.
fVector2 Nudge(const fVector2& x, const fVector2& y) {
    return fVector2(x.x + (y.x - x.x) * 0.0001f, x.y + (y.y - x.y) * 0.0001f);
}

float Dist(const fVector2& a, const fVector2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float Sq(const fVector2& a, const fVector2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

// The matrix has n + 2 rows and columns: index 0 is the start, 1..n are the nodes and n + 1 is the
// target. The map is held by reference and must outlive this object.
ReferencePathFinder::ReferencePathFinder(const MapInfo& map)
    : m_map(map),
      m_iNodes(static_cast<int>(map.GetDijkNodes().size())),
      m_vMatrix(map.GetDijkMatrix()),
      m_vDist(m_iNodes + 2) {}

// The serial runs on from one path to the next and goes from 255 back to 0.
void ReferencePathFinder::Append(const fVector2& from, const fVector2& to) {
    m_iSerial = m_iSerial == 255 ? 0 : m_iSerial + 1;
    m_vPath.push_back(CPath::PathUnit{from, to, m_iSerial});
}

bool ReferencePathFinder::CheckCross(const fVector2& a, const fVector2& b, const CRegion* region) {
    if (!region) return false;
    for (int i = 0; i < region->GetPointCount(); ++i) {
        const fVector2& p = *region->GetPoint(i);
        const fVector2& q = *region->GetPoint(i + 1);
        // An edge sharing an end with the segment does not count, so a leg may leave from or
        // arrive at a corner.
        if (CPath::fvEuqual(a, p) || CPath::fvEuqual(a, q) || CPath::fvEuqual(b, p) || CPath::fvEuqual(b, q)) continue;
        if (CPath::CheckCross(a, b, p, q)) return true;
    }
    return false;
}

bool ReferencePathFinder::IsReachDes(const fVector2& p, int minLevel) const {
    if (m_map.GetMapKind() == 2) return false;
    const fVector2 from = Nudge(p, m_vDestination);
    // Regions below minLevel do not block; the callers here pass -1.
    for (const CRegion& r : m_map.GetRegions())
        if (r.GetRegionLevel() >= minLevel && CheckCross(from, m_vDestination, &r)) return false;
    return true;
}

bool ReferencePathFinder::IsPointInUnreachRegion(const fVector2& p) const {
    if (m_map.GetMapKind() == 2) return false;
    const int column = static_cast<int>(p.x / m_map.GetTileWidth());
    const int row = static_cast<int>(p.y / m_map.GetTileHeight());
    std::vector<int> ids;
    for (int c = std::max(0, column - 10); c <= std::min(m_map.GetZoneColumns() - 1, column + 10); ++c)
        for (int r = std::max(0, row - 10); r <= std::min(m_map.GetZoneRows() - 1, row + 10); ++r)
            for (int id : m_map.GetZone(c, r)->GetRegions())
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    for (int id : ids) {
        const CRegion& region = m_map.GetRegions()[id];
        if (region.GetRegionLevel() < -1) continue;
        int count = 0;
        // Even-odd rule: a line from p to x = 6144 at the same height crosses the outline an odd
        // number of times when p is inside. One crossing means inside, two mean it passed through.
        for (int i = 0; i < region.GetPointCount(); ++i)
            if (CPath::CheckCross(p, fVector2(6144, p.y), *region.GetPoint(i), *region.GetPoint(i + 1))) ++count;
        if (count % 2 == 1) return true;
    }
    return false;
}

// Keeps the crossing with the smallest d below 10000; on a tie the earlier region wins. The
// outputs are written only when something is found. Unlike IsReachDes, it looks at regions of
// every level.
bool ReferencePathFinder::GetMinCrossPos(const fVector2& a, const fVector2& b, int excludeId, float& x, float& y,
                                         int& regionId, int& edge) const {
    if (m_map.GetMapKind() == 2) return false;
    bool found = false;
    float best = 10000.0f;
    for (const CRegion& r : m_map.GetRegions()) {
        if (r.GetId() == excludeId) continue;
        float cx = 0.0f, cy = 0.0f, d = 0.0f;
        int e = -1;
        if (CPath::CheckCross(a, b, &r, cx, cy, d, e) && d < best) {
            best = d;
            x = cx;
            y = cy;
            regionId = r.GetId();
            edge = e;
            found = true;
        }
    }
    return found;
}

// A false answer can still leave legs from an unfinished outline walk in the path.
bool ReferencePathFinder::CreateMovePath(const fVector2& start, const fVector2& target) {
    m_vDestination = target;
    m_vPath.clear();
    if (IsPointInUnreachRegion(target)) return false;
    if (BuildDijkPath(start, target, -1)) return true;
    return FindPath(start, true, -1, -1, -1);
}

void ReferencePathFinder::ConnectEnds(const fVector2& S, const fVector2& E) {
    const int n = m_iNodes;
    for (int j = 0; j < n; ++j) {
        const fVector2& v = m_map.GetDijkNodes()[j];
        bool sc = false, ec = false;
        for (const CRegion& r : m_map.GetRegions()) {
            if (!sc && CheckCross(S, v, &r)) sc = true;
            if (!ec && CheckCross(E, v, &r)) ec = true;
            if (sc && ec) break;
        }
        // Links weigh the squared length, and FLT_MAX marks a blocked one. Both directions are
        // overwritten for each request, so the matrix can be reused.
        const float s = sc ? FLT_MAX : Sq(S, v);
        const float e = ec ? FLT_MAX : Sq(E, v);
        M(0, j + 1) = s;
        M(j + 1, 0) = s;
        M(j + 1, n + 1) = e;
        M(n + 1, j + 1) = e;
    }
}

// Dijkstra's search by plain scan. A sum with a FLT_MAX link is never below FLT_MAX, so blocked
// links are not taken. The start is never expanded, so its direct link to the target is not
// considered.
bool ReferencePathFinder::ShortestPath(std::vector<int>& nodes) {
    const int n = m_iNodes;
    std::vector<bool> visited(n + 2, false);
    std::vector<std::vector<int>> pred(n + 2);
    m_vDist[0] = 0;
    for (int i = 1; i <= n; ++i) m_vDist[i] = M(0, i);
    m_vDist[n + 1] = FLT_MAX;
    visited[0] = true;
    for (int it = 0; it < n + 1; ++it) {
        float least = FLT_MAX;
        int u = -1;
        for (int v = 0; v < n + 2; ++v)
            if (!visited[v] && m_vDist[v] < least) {
                least = m_vDist[v];
                u = v;
            }
        // Each of the n + 1 rounds must settle an entry, so a single unreachable node makes the
        // search fail.
        if (u < 0) return false;
        visited[u] = true;
        for (int v = 0; v < n + 2; ++v)
            if (!visited[v] && m_vDist[u] + M(v, u) < m_vDist[v]) {
                m_vDist[v] = m_vDist[u] + M(v, u);
                pred[v] = pred[u];
                pred[v].push_back(u);
            }
    }
    nodes.clear();
    // Matrix index k is node k - 1: predecessors 3, 7 give nodes 2, 6.
    for (int k : pred[n + 1]) nodes.push_back(k - 1);
    return true;
}

// Returns the number of legs, with 0 for no path; two nodes on the way make three legs.
int ReferencePathFinder::BuildDijkPath(const fVector2& S, const fVector2& E, int minLevel) {
    m_vPath.clear();
    if (IsReachDes(S, minLevel)) {
        if (static_cast<double>(Dist(S, m_vDestination)) < 0.01) return 0;
        Append(S, m_vDestination);
        return 1;
    }
    if (m_map.GetMapKind() == 2 || m_iNodes == 0) return 0;
    ConnectEnds(S, E);
    std::vector<int> nodes;
    if (!ShortestPath(nodes)) return 0;
    fVector2 from = S;
    for (int k : nodes) {
        Append(from, m_map.GetDijkNodes()[k]);
        from = m_map.GetDijkNodes()[k];
    }
    Append(from, E);
    return static_cast<int>(nodes.size()) + 1;
}

// p lies on edge e1 of region R; e2 is the corner it stands on, or -1 in mid-edge. R is -1 on open
// ground.
bool ReferencePathFinder::FindPath(const fVector2& p, bool reset, int R, int e1, int e2) {
    if (reset) {
        m_iDepth = 0;
        m_iMemoRegion = m_iMemoEdge = -1;
        m_vPath.clear();
        R = e1 = e2 = -1;
    } else {
        // Bounds the recursion: the 22nd nested call gives up and drops the legs.
        if (m_iDepth > 20) {
            m_iDepth = 0;
            m_vPath.clear();
            return false;
        }
        ++m_iDepth;
    }
    if (IsReachDes(p, -1)) {
        if (static_cast<double>(Dist(p, m_vDestination)) < 0.01) return false;
        Append(p, m_vDestination);
        return true;
    }
    if (m_map.GetMapKind() == 2) return false;
    float x = 0.0f, y = 0.0f;
    int xr = -1, xe = -1;
    if (R == -1) {
        if (!GetMinCrossPos(p, m_vDestination, -1, x, y, xr, xe)) return false;
        m_iMemoRegion = R;
        m_iMemoEdge = e1;
        Append(p, fVector2(x, y));
        return FindPath(fVector2(x, y), false, xr, xe, -1);
    }
    const CRegion& region = m_map.GetRegions()[R];
    // Region R no longer blocks the way, so head for the destination until another region is met.
    if (!CheckCross(Nudge(p, m_vDestination), m_vDestination, &region)) {
        if (!GetMinCrossPos(p, m_vDestination, R, x, y, xr, xe)) return false;
        m_iMemoRegion = R;
        m_iMemoEdge = e1;
        Append(p, fVector2(x, y));
        return FindPath(fVector2(x, y), false, xr, xe, -1);
    }
    const int n = region.GetPointCount();
    int k;
    // Edge i runs from corner i to i + 1. With 8 corners, edge 3 at corner 4 goes on to edge 4, at
    // corner 3 back to edge 2, and edge 0 at corner 0 to edge 7. The walk so keeps its direction.
    if (e2 == -1)
        k = e1;
    else if (e2 == e1)
        k = e1 - 1 < 0 ? n - 1 : e1 - 1;
    else
        k = (e1 + 1) % n;
    const int k1 = k + 1 == n ? 0 : k + 1;
    const fVector2 V0 = *region.GetPoint(k);
    const fVector2 V1 = *region.GetPoint(k1);
    if (e2 == k || e2 == k1) {
        const fVector2 T = e2 == k ? V1 : V0;
        const int iT = e2 == k ? k1 : k;
        // Another region may cut this edge; the walk then changes to that region's outline at the
        // crossing.
        if (GetMinCrossPos(p, T, R, x, y, xr, xe)) {
            m_iMemoRegion = R;
            m_iMemoEdge = e1;
            Append(p, fVector2(x, y));
            return FindPath(fVector2(x, y), false, xr, xe, -1);
        }
        Append(p, T);
        return FindPath(T, false, R, k, iT);
    }
    fVector2 F = V0, S = V1;
    int iF = k, iS = k1;
    // In mid-edge the nearer end is tried first.
    if (Sq(p, V0) > Sq(p, V1)) {
        F = V1;
        S = V0;
        iF = k1;
        iS = k;
    }
    if (!GetMinCrossPos(p, F, R, x, y, xr, xe)) {
        Append(p, F);
        return FindPath(F, false, R, k, iF);
    }
    const fVector2 Q = Nudge(p, S);
    // The way to F is blocked by the very edge the walk came from, so turn to S instead of going
    // back. The memo must be compared before it is replaced.
    if (xr == m_iMemoRegion && xe == m_iMemoEdge) {
        const bool found = GetMinCrossPos(Q, S, R, x, y, xr, xe);
        m_iMemoRegion = R;
        m_iMemoEdge = e1;
        if (found) {
            Append(Q, fVector2(x, y));
            return FindPath(fVector2(x, y), false, xr, xe, -1);
        }
        Append(Q, S);
        return FindPath(S, false, R, k, iS);
    }
    // Blocked by some other edge, the walk goes on only if the way to S is free.
    if (GetMinCrossPos(Q, S, R, x, y, xr, xe)) return false;
    Append(Q, S);
    return FindPath(S, false, R, k, iS);
}
