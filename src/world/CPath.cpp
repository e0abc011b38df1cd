/*
 * Finds a walkable way from a start to a target as a list of straight legs. CreateMovePath stores
 * the target in m_vDestination, which the later steps read, refuses a target inside an obstacle,
 * tries the straight line and the way-point graph in BuildDijkPath, and at last calls FindPath,
 * which recurses from crossing to crossing and corner to corner. The geometry tests are static and
 * read the polygons through CurrentMap, so without a searchable map no path is found. The leg
 * serial and the detour depth are shared by all path finders, so one search must end before
 * another starts.
 */
#include "src/world/CPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

#include "engine/tilemap/TruncateCoordinate.h"
#include "src/world/CRegion.h"
#include "src/world/CurrentMap.h"
#include "src/world/MapInfo.h"

namespace {
// Shared by every path finder; main thread only.
int s_iSerial = 0;       // last serial handed out
int s_iSearchDepth = 0;  // detour calls of the current search

// A fraction of the distance, not a length: on a way of 100 units the step is 0.01.
const float kNudge = 0.0001f;
const float kFarX = 6144.0f;       // end of the point-in-obstacle test ray
const float kMaxCross = 10000.0f;  // crossings this far from the segment start are ignored
// FindPath tests depth > 20 before it counts up, so 21 calls after the reset call go through and
// the 22nd gives up.
const int kMaxDepth = 20;
// Counted in zone cells to each side, so the window spans at most 21 x 21 cells.
const int kZoneWindow = 10;

// X moved a ten-thousandth of the way towards Y, off the edge or vertex it stands on.
fVector2 Nudge(const fVector2& x, const fVector2& y) {
    return fVector2(x.x + (y.x - x.x) * kNudge, x.y + (y.y - x.y) * kNudge);
}

float SquaredLength(const fVector2& a, const fVector2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool IsCloserThanStep(const fVector2& a, const fVector2& b) {
    return static_cast<double>(std::sqrt(SquaredLength(a, b))) < 0.01;
}

// The map path finding can run on: present and not a single picture.
MapInfo* SearchableMap() {
    MapInfo* map = CurrentMap::Get();
    if (map == nullptr || map->GetMapKind() == MAP_KIND_PICTURE) return nullptr;
    return map;
}
}  // namespace

CPath::CPath() : m_iMemoRegion(-1), m_iMemoEdge(-1) {}

CPath::~CPath() = default;

int CPath::RequestIndexFactory() {
    // The wrap after 255 means a serial tells apart only 256 legs in a row, counted over all path
    // finders together.
    s_iSerial = (s_iSerial == 255) ? 0 : s_iSerial + 1;
    return s_iSerial;
}

bool CPath::ClearPath() {
    m_vPath.clear();
    return true;
}

void CPath::AppendLeg(const fVector2& from, const fVector2& to) {
    m_vPath.push_back(PathUnit{from, to, RequestIndexFactory()});
}

bool CPath::AddLinePath(const fVector2& a, const fVector2& b) {
    AppendLeg(a, b);
    return true;
}

fVector2 CPath::fvSub(const fVector2& a, const fVector2& b) {
    return fVector2(a.x - b.x, a.y - b.y);
}

// The z part of the cross product. Its sign tells on which side of a the vector b lies, and
// parallel vectors give zero: (1,0) and (0,1) give 1, swapped they give -1.
float CPath::fvMulti(const fVector2& a, const fVector2& b) {
    return a.x * b.y - a.y * b.x;
}

// At map coordinates the tolerance is far below the spacing of floats (about 0.000008 near 100),
// so in practice only identical points are equal.
bool CPath::fvEuqual(const fVector2& a, const fVector2& b) {
    return static_cast<double>(std::fabs(a.x - b.x)) < 1e-10 && static_cast<double>(std::fabs(a.y - b.y)) < 1e-10;
}

bool CPath::CheckCross(const fVector2& p1, const fVector2& p2, const fVector2& q1, const fVector2& q2) {
    // Equality rejects too, so boxes that share just a border do not cross. Two segments on one
    // vertical or one horizontal line are also rejected here, because their boxes have no extent
    // across that line.
    if (std::max(p1.x, p2.x) <= std::min(q1.x, q2.x)) return false;
    if (std::min(p1.x, p2.x) >= std::max(q1.x, q2.x)) return false;
    if (std::max(p1.y, p2.y) <= std::min(q1.y, q2.y)) return false;
    if (std::min(p1.y, p2.y) >= std::max(q1.y, q2.y)) return false;
    const fVector2 q = fvSub(q2, q1);
    // The factors of d2 are swapped, so a product that is not negative means p1 and p2 lie on
    // opposite sides of line q. For (0,0)-(2,2) against (0,2)-(2,0), q is (2,-2), and d1 and d2
    // are both 4.
    const float d1 = fvMulti(fvSub(p1, q1), q);
    const float d2 = fvMulti(q, fvSub(p2, q1));
    // A zero product passes: an end lying exactly on the other line counts as a crossing once the
    // boxes overlap.
    if (d1 * d2 < 0.0f) return false;
    const fVector2 p = fvSub(p2, p1);
    const float d3 = fvMulti(fvSub(q1, p1), p);
    const float d4 = fvMulti(p, fvSub(q2, p1));
    return d3 * d4 >= 0.0f;
}

bool CPath::CheckCross(const fVector2& a, const fVector2& b, const CRegion* region) {
    if (region == nullptr) return false;
    const int n = region->GetPointCount();
    // An empty region has only zeros for a box and GetPoint gives null for it, so it must leave
    // before either is read.
    if (n == 0) return false;
    // Every edge lies inside the region's box, so a segment the box test rejects against the box is
    // rejected against every edge by the same comparisons.
    if (std::max(a.x, b.x) <= region->GetMinX() || std::min(a.x, b.x) >= region->GetMaxX() ||
        std::max(a.y, b.y) <= region->GetMinY() || std::min(a.y, b.y) >= region->GetMaxY())
        return false;
    for (int i = 0; i < n; ++i) {
        const fVector2& e0 = *region->GetPoint(i);
        const fVector2& e1 = *region->GetPoint(i + 1);
        // A way that starts or ends exactly on a corner must not be blocked by the edges meeting
        // there; the region's other edges can still block it.
        if (fvEuqual(a, e0) || fvEuqual(a, e1) || fvEuqual(b, e0) || fvEuqual(b, e1)) continue;
        if (CheckCross(a, b, e0, e1)) return true;
    }
    return false;
}

// Treats each segment as y = k * x + m, with vertical ones handled apart because they have no
// slope. For (0,0)-(4,4) against (0,4)-(4,0) the lines are k 1, m 0 and k -1, m 4, so cx is (0 -
// 4) / (-1 - 1) = 2, t and u are 0.5, and the answer is (2,2). x and y are written only when the
// answer is true.
bool CPath::CheckLineCross(const fVector2& a, const fVector2& b, const fVector2& c, const fVector2& d, float& x,
                           float& y) {
    // One bound serves three questions: whether a line is vertical, whether two slopes agree and
    // whether two offsets agree.
    const auto small = [](float v) { return static_cast<double>(std::fabs(v)) < 0.0001; };
    const bool abVertical = small(b.x - a.x);
    const bool cdVertical = small(d.x - c.x);
    float k1 = 0.0f, m1 = 0.0f, k2 = 0.0f, m2 = 0.0f;
    if (!abVertical) {
        k1 = (b.y - a.y) / (b.x - a.x);
        m1 = -a.x * k1 + a.y;
    }
    if (!cdVertical) {
        k2 = (d.y - c.y) / (d.x - c.x);
        m2 = -c.x * k2 + c.y;
    }
    // One line holding both segments: the crossing is an end of a-b strictly inside c-d.
    const auto sameLine = [&]() {
        // The product is negative only when a.y lies strictly between c.y and d.y. End a is tried
        // first, so it wins when both ends qualify.
        if ((a.y - c.y) * (a.y - d.y) < 0.0f) {
            x = a.x;
            y = a.y;
            return true;
        }
        if ((b.y - c.y) * (b.y - d.y) < 0.0f) {
            x = b.x;
            y = b.y;
            return true;
        }
        return false;
    };
    if (abVertical && cdVertical) {
        if (!small(a.x - c.x)) return false;
        return sameLine();
    }
    if (abVertical) {
        // The crossing must lie strictly inside both segments here; the margin used for two
        // slanted lines further down does not apply.
        const float cy = k2 * a.x + m2;
        if ((cy - a.y) * (cy - b.y) < 0.0f && (a.x - c.x) * (a.x - d.x) < 0.0f) {
            x = a.x;
            y = cy;
            return true;
        }
        return false;
    }
    if (cdVertical) {
        const float cy = k1 * c.x + m1;
        if ((cy - c.y) * (cy - d.y) < 0.0f && (c.x - a.x) * (c.x - b.x) < 0.0f) {
            x = c.x;
            y = cy;
            return true;
        }
        return false;
    }
    if (small(k1 - k2)) {
        if (!small(m1 - m2)) return false;
        return sameLine();
    }
    const float cx = (m1 - m2) / (k2 - k1);
    // t and u are the positions of the crossing along a-b and c-d, 0 at the first end and 1 at the
    // second. The margin of 0.0002 keeps a crossing that rounding put just past an end, so the
    // point found can lie slightly outside a segment.
    const double t = static_cast<float>((cx - a.x) / (b.x - a.x));
    const double u = static_cast<float>((cx - c.x) / (d.x - c.x));
    if (t > -0.0002 && t < 1.0002 && u > -0.0002 && u < 1.0002) {
        x = cx;
        y = k1 * cx + m1;
        return true;
    }
    return false;
}

bool CPath::CheckCross(const fVector2& a, const fVector2& b, const CRegion* region, float& x, float& y, float& distance,
                       int& edge) {
    if (region == nullptr) return false;
    bool found = false;
    // Starting at the limit lets one comparison both drop crossings that are too far and keep the
    // nearest. Among equal distances the lowest edge index stays, and without a hit the output
    // arguments are left untouched.
    float best = kMaxCross;
    const int n = region->GetPointCount();
    for (int i = 0; i < n; ++i) {
        float cx = 0.0f, cy = 0.0f;
        if (!CheckLineCross(a, b, *region->GetPoint(i), *region->GetPoint(i + 1), cx, cy)) continue;
        const float d = std::sqrt(SquaredLength(fVector2(cx, cy), a));
        if (d < best) {
            best = d;
            x = cx;
            y = cy;
            distance = d;
            edge = i;
            found = true;
        }
    }
    return found;
}

bool CPath::GetMinCrossPos(const fVector2& a, const fVector2& b, int excludeId, float& x, float& y, int& regionId,
                           int& edge) {
    const MapInfo* map = SearchableMap();
    if (map == nullptr) return false;
    bool found = false;
    float best = kMaxCross;
    for (const CRegion& region : map->GetRegions()) {
        // A walk along a region's outline starts on that outline, so its own edge could be found
        // at distance zero; leaving the region out lets the search see only what else is in the
        // way.
        if (region.GetId() == excludeId) continue;
        float cx = 0.0f, cy = 0.0f, d = 0.0f;
        int e = -1;
        if (CheckCross(a, b, &region, cx, cy, d, e) && d < best) {
            best = d;
            x = cx;
            y = cy;
            regionId = region.GetId();
            edge = e;
            found = true;
        }
    }
    return found;
}

bool CPath::IsReachDes(const fVector2& p, int minLevel) const {
    const MapInfo* map = SearchableMap();
    if (map == nullptr) return false;
    // Without the small step the edge p stands on could itself count as a crossing and block a way
    // that leads off it.
    const fVector2 from = Nudge(p, m_vDestination);
    for (const CRegion& region : map->GetRegions()) {
        if (region.GetRegionLevel() >= minLevel && CheckCross(from, m_vDestination, &region)) return false;
    }
    return true;
}

bool CPath::IsPointInUnreachRegion(const fVector2& p) {
    const MapInfo* map = SearchableMap();
    // MapInfo::Reset leaves the zone counts and the tile size at zero together, so this test must
    // come before the divisions below.
    if (map == nullptr || map->GetZoneColumns() <= 0 || map->GetZoneRows() <= 0) return false;
    const int column = engine::truncateCoordinate(p.x / map->GetTileWidth());
    const int row = engine::truncateCoordinate(p.y / map->GetTileHeight());
    // The window is cut to the grid, and a point far outside leaves nothing: with 100 columns and
    // column 115 the range is 105 to 99, and the answer is false.
    const int c0 = std::max(0, column - kZoneWindow);
    const int c1 = std::min(map->GetZoneColumns() - 1, column + kZoneWindow);
    const int r0 = std::max(0, row - kZoneWindow);
    const int r1 = std::min(map->GetZoneRows() - 1, row + kZoneWindow);
    if (c0 > c1 || r0 > r1) return false;
    // The answer is whether some region registered in the window has an odd crossing count, so the
    // order does not matter. Only regions whose extent holds p.y can have crossings (the ray is
    // horizontal and the crossing test's box rejection is strict), and those list under p.y's row.
    const fVector2 far(kFarX, p.y);
    // For p.x beyond 6144 the ray runs to the left, so its ends are sorted before they are
    // compared with the region's box.
    const float rayMinX = std::min(p.x, far.x);
    const float rayMaxX = std::max(p.x, far.x);
    // IndexRegionRows clamps rows in the same way, so a point just outside the grid still finds
    // the regions that reach past the border.
    const int band = std::min(std::max(row, 0), map->GetZoneRows() - 1);
    for (int id : map->GetRowRegions(band)) {
        const CRegion& region = map->GetRegions()[id];
        if (region.GetRegionLevel() < -1 || p.y <= region.GetMinY() || p.y >= region.GetMaxY() ||
            rayMaxX <= region.GetMinX() || rayMinX >= region.GetMaxX())
            continue;
        if (!map->IsRegisteredWithin(id, c0, c1, r0, r1)) continue;
        int crossings = 0;
        const int n = region.GetPointCount();
        for (int i = 0; i < n; ++i) {
            if (CheckCross(p, far, *region.GetPoint(i), *region.GetPoint(i + 1))) ++crossings;
        }
        // From inside, the ray leaves the polygon once more than it enters it. A point in a square
        // meets one edge, a point to its left meets two.
        if (crossings % 2 == 1) return true;
    }
    return false;
}

// A way shorter than 0.01 gives false and no leg, so CreateMovePath also answers false for an
// actor already standing on its target.
bool CPath::AppendStraightLeg(const fVector2& p) {
    if (IsCloserThanStep(p, m_vDestination)) return false;
    AppendLeg(p, m_vDestination);
    return true;
}

// On false the path can still hold legs that a detour gathered before it failed, so callers must
// go by the answer and not by whether the path is empty.
bool CPath::CreateMovePath(const fVector2& start, const fVector2& target) {
    m_vDestination = target;
    m_vPath.clear();
    if (IsPointInUnreachRegion(target)) return false;
    if (BuildDijkPath(start, target, -1) > 0) return true;
    return FindPath(start, true, -1, -1, -1);
}

// m_vDestination must already equal target: the straight test reads the member, while the graph
// part uses the argument.
int CPath::BuildDijkPath(const fVector2& start, const fVector2& target, int minLevel) {
    m_vPath.clear();
    if (IsReachDes(start, minLevel)) return AppendStraightLeg(start) ? 1 : 0;
    MapInfo* map = SearchableMap();
    if (map == nullptr || map->GetDijkNodes().empty()) return 0;
    ConnectWayPointEnds(*map, start, target);
    std::vector<int> nodes;
    if (!SearchWayPointGraph(*map, nodes)) return 0;
    const std::vector<fVector2>& points = map->GetDijkNodes();
    // Each leg starts where the last one ended, so k nodes make k + 1 legs: nodes 2 and 5 give
    // start to 2, 2 to 5 and 5 to target.
    fVector2 from = start;
    for (int k : nodes) {
        AppendLeg(from, points[k]);
        from = points[k];
    }
    AppendLeg(from, target);
    return static_cast<int>(nodes.size()) + 1;
}

// In the matrix vertex 0 is the start, j + 1 is node j and n + 1 is the end. Every call rewrites
// the costs between the nodes and both ends, so nothing of the previous search remains there.
void CPath::ConnectWayPointEnds(MapInfo& map, const fVector2& start, const fVector2& target) {
    const std::vector<fVector2>& points = map.GetDijkNodes();
    const std::vector<CRegion>& regions = map.GetRegions();
    const int n = static_cast<int>(points.size());
    const int end = n + 1;
    for (int j = 0; j < n; ++j) {
        bool startBlocked = false;
        bool endBlocked = false;
        for (const CRegion& region : regions) {
            if (!startBlocked && CheckCross(start, points[j], &region)) startBlocked = true;
            if (!endBlocked && CheckCross(target, points[j], &region)) endBlocked = true;
            if (startBlocked && endBlocked) break;
        }
        // Costs are squared lengths, which favours several short hops over a long one: two hops of
        // 10 cost 200, a single one of 20 costs 400.
        const float startCost = startBlocked ? FLT_MAX : SquaredLength(start, points[j]);
        const float endCost = endBlocked ? FLT_MAX : SquaredLength(target, points[j]);
        map.SetDijkWeight(0, j + 1, startCost);
        map.SetDijkWeight(j + 1, 0, startCost);
        map.SetDijkWeight(j + 1, end, endCost);
        map.SetDijkWeight(end, j + 1, endCost);
    }
}

// Dijkstra's search over a heap. With two nodes, start to node 0 costing 100, node 0 to node 1
// costing 25 and node 1 to the end costing 100, and the other end costs FLT_MAX, the distances
// become 100, 125 and 225, and nodes receives 0, 1.
bool CPath::SearchWayPointGraph(MapInfo& map, std::vector<int>& nodes) {
    const int n = static_cast<int>(map.GetDijkNodes().size());
    const int end = n + 1;
    // Every vertex but the start must be reached; the vertex taken next is the one of lowest
    // distance, the lowest index among equals, and a distance only changes on a strict improvement.
    std::vector<float>& dist = map.GetDistanceScratch();
    std::vector<unsigned char> visited(n + 2, 0);
    // Zero names the start. That is already right for nodes first reached from it, and it is the
    // value that ends the walk back.
    std::vector<int> parent(n + 2, 0);
    using Entry = std::pair<float, int>;
    std::vector<Entry> first;
    first.reserve(n);
    dist[0] = 0.0f;
    visited[0] = 1;
    for (int i = 1; i <= n; ++i) {
        dist[i] = map.GetDijkWeight(0, i);
        if (dist[i] < FLT_MAX) first.push_back(Entry(dist[i], i));
    }
    // No cost from start straight to end is used, as BuildDijkPath has tried that way before.
    // Setting the value also removes what an earlier search left in the shared scratch list.
    dist[end] = FLT_MAX;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open(std::greater<Entry>(), std::move(first));
    const auto relax = [&](int u, int v, float w) {
        if (visited[v]) return;
        // A missing connection weighs FLT_MAX, and adding an ordinary map distance to it rounds
        // back to FLT_MAX, so the strict comparison below never takes it.
        const float sum = dist[u] + w;
        if (sum < dist[v]) {
            dist[v] = sum;
            parent[v] = u;
            // The older entry for v stays in the heap and is dropped when it comes up, since its
            // cost no longer matches dist.
            open.push(Entry(sum, v));
        }
    };
    for (int selected = 0; selected <= n; ++selected) {
        while (!open.empty() && (visited[open.top().second] || open.top().first != dist[open.top().second])) open.pop();
        if (open.empty()) return false;
        const int u = open.top().second;
        open.pop();
        visited[u] = 1;
        if (u == end) {
            // The end costs are written symmetrically; the end's own row is read in memory order.
            for (int v = 1; v <= n; ++v) relax(u, v, map.GetDijkWeight(end, v));
            continue;
        }
        for (const MapInfo::DijkEdge& edge : map.GetDijkNeighbours(u)) relax(u, edge.to, edge.weight);
        relax(u, end, map.GetDijkWeight(end, u));
    }
    nodes.clear();
    // Follows the parents from the end back to the start, turning vertices into node indices by
    // taking one off; the order is therefore backwards until it is reversed.
    for (int v = parent[end]; v != 0; v = parent[v]) nodes.push_back(v - 1);
    std::reverse(nodes.begin(), nodes.end());
    return true;
}

bool CPath::GoOnFromCrossing(const fVector2& p, float x, float y, int crossRegion, int crossEdge, int region,
                             int edge) {
    // The pair must be stored before the call below, because FindPath compares the next obstacle
    // with it to notice that it is being led back.
    m_iMemoRegion = region;
    m_iMemoEdge = edge;
    const fVector2 cross(x, y);
    AppendLeg(p, cross);
    return FindPath(cross, false, crossRegion, crossEdge, -1);
}

// region and edge name the outline p stands on. vertex is -1 when p lies in the middle of that
// edge, otherwise it is the index of the corner p has reached. Each call appends a leg or more and
// recurses from its end, until the destination is in straight reach, no way on is found or the
// depth limit is hit.
bool CPath::FindPath(const fVector2& p, bool reset, int region, int edge, int vertex) {
    if (reset) {
        s_iSearchDepth = 0;
        m_iMemoRegion = -1;
        m_iMemoEdge = -1;
        m_vPath.clear();
        region = edge = vertex = -1;
    } else {
        if (s_iSearchDepth > kMaxDepth) {
            s_iSearchDepth = 0;
            m_vPath.clear();
            return false;
        }
        ++s_iSearchDepth;
    }
    if (IsReachDes(p, -1)) return AppendStraightLeg(p);
    const MapInfo* map = SearchableMap();
    if (map == nullptr) return false;

    float x = 0.0f, y = 0.0f;
    int xr = -1, xe = -1;
    if (region == -1) {
        if (!GetMinCrossPos(p, m_vDestination, -1, x, y, xr, xe)) return false;
        return GoOnFromCrossing(p, x, y, xr, xe, region, edge);
    }
    const CRegion& blocking = map->GetRegions()[region];
    // Once the way from p no longer runs through this region, the walk around it is over, and the
    // next obstacle is looked for with this region left out.
    if (!CheckCross(Nudge(p, m_vDestination), m_vDestination, &blocking)) {
        if (!GetMinCrossPos(p, m_vDestination, region, x, y, xr, xe)) return false;
        return GoOnFromCrossing(p, x, y, xr, xe, region, edge);
    }

    // Walk around the blocking region along edge k = (V0, V1).
    const int n = blocking.GetPointCount();
    // A corner equal to edge is the edge's first point, so the walk goes on along the previous
    // edge; otherwise it goes on along the next. With 4 points, edge 0 and corner 0 give edge 3
    // and then corner 3, while edge 3 and corner 0 give edge 0 and then corner 1.
    int k;
    if (vertex == -1)
        k = edge;
    else if (vertex == edge)
        k = (edge - 1 < 0) ? n - 1 : edge - 1;
    else
        k = (edge + 1) % n;
    const int k1 = (k + 1 == n) ? 0 : k + 1;
    const fVector2 v0 = *blocking.GetPoint(k);
    const fVector2 v1 = *blocking.GetPoint(k1);

    // In the middle of an edge vertex is -1, which matches neither index, so that case goes on to
    // the corner choice below.
    if (vertex == k || vertex == k1) {
        // On a vertex: keep the direction along the outline.
        const fVector2 next = (vertex == k) ? v1 : v0;
        const int nextIndex = (vertex == k) ? k1 : k;
        if (GetMinCrossPos(p, next, region, x, y, xr, xe)) return GoOnFromCrossing(p, x, y, xr, xe, region, edge);
        AppendLeg(p, next);
        return FindPath(next, false, region, k, nextIndex);
    }

    // On a crossing in the middle of edge k: head for the nearer corner, or else the farther one.
    const bool nearIsV0 = !(SquaredLength(p, v0) > SquaredLength(p, v1));
    const fVector2 nearCorner = nearIsV0 ? v0 : v1;
    const fVector2 farCorner = nearIsV0 ? v1 : v0;
    const int nearIndex = nearIsV0 ? k : k1;
    const int farIndex = nearIsV0 ? k1 : k;
    if (!GetMinCrossPos(p, nearCorner, region, x, y, xr, xe)) {
        AppendLeg(p, nearCorner);
        return FindPath(nearCorner, false, region, k, nearIndex);
    }
    const fVector2 q = Nudge(p, farCorner);
    // The obstacle before the near corner is the edge remembered as left, so that way would lead
    // back. The walk then turns to the far corner and may change regions again on the way. With
    // any other obstacle, a blocked far corner ends the search. The comparison has to come first,
    // as the next GetMinCrossPos call overwrites xr and xe.
    if (xr == m_iMemoRegion && xe == m_iMemoEdge) {
        const bool blocked = GetMinCrossPos(q, farCorner, region, x, y, xr, xe);
        m_iMemoRegion = region;
        m_iMemoEdge = edge;
        if (blocked) {
            const fVector2 cross(x, y);
            AppendLeg(q, cross);
            return FindPath(cross, false, xr, xe, -1);
        }
    } else if (GetMinCrossPos(q, farCorner, region, x, y, xr, xe)) {
        return false;
    }
    AppendLeg(q, farCorner);
    return FindPath(farCorner, false, region, k, farIndex);
}
