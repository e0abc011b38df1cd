/*
 * Builds a random map as TMX text during construction and afterwards supplies start/target pairs
 * for it. Each random value advances one shared 32-bit state, so the order and number of draws
 * decide the result: adding, dropping or swapping a draw changes what follows. Obstacles come
 * first because the nodes are tested against them, then the nodes are linked, and last both are
 * written out.
 */
#include "RandomMap.h"

#include <sstream>

namespace {
struct Octagon {
    int cx, cy, r;
    std::vector<std::pair<int, int>> points;
};

}  // namespace

uint32_t RandomMap::Next() {
    // xorshift32: fixed arithmetic, identical everywhere.
    m_uState ^= m_uState << 13;
    m_uState ^= m_uState >> 17;
    m_uState ^= m_uState << 5;
    return m_uState;
}

// Takes the remainder over the inclusive span, so hi must not be below lo. For -4..4 the span is
// 9, and a draw of 20 gives 20 % 9 = 2, hence -2.
int RandomMap::Uniform(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}

// The + 1 gives seed 0 the state 1; xorshift would never leave state 0.
RandomMap::RandomMap(const RandomMapShape& shape) : m_uState(shape.seed * 2654435761u + 1), m_iSize(shape.size) {
    const int tiles = shape.size / 32;
    std::vector<Octagon> obstacles;
    // At most 50 tries per wanted obstacle, so a crowded map ends with fewer instead of looping
    // on.
    for (int attempt = 0; attempt < shape.obstacles * 50 && static_cast<int>(obstacles.size()) < shape.obstacles;
         ++attempt) {
        // A braced list is evaluated left to right, which fixes the order of the three draws.
        Octagon o{Uniform(60, shape.size - 60), Uniform(60, shape.size - 60), Uniform(30, 55), {}};
        bool clear = true;
        for (const Octagon& other : obstacles) {
            const long long dx = o.cx - other.cx, dy = o.cy - other.cy, reach = o.r + other.r + shape.gap;
            if (dx * dx + dy * dy < reach * reach) {
                clear = false;
                break;
            }
        }
        if (!clear) continue;
        // Integer arithmetic only, so the map is the same wherever it is built.
        static const int kDirections[8][2] = {{10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -10}, {7, -7}};
        for (const auto& d : kDirections) {
            // With r 50 and a draw of 80 the radius is 40, so direction (7, 7) lands at +28, +28
            // before the jitter.
            const int radius = o.r * Uniform(60, 100) / 100;
            const int jx = Uniform(-4, 4);
            const int jy = Uniform(-4, 4);
            o.points.emplace_back(o.cx + d[0] * radius / 10 + jx, o.cy + d[1] * radius / 10 + jy);
        }
        obstacles.push_back(o);
    }

    std::vector<std::pair<int, int>> nodes;
    while (static_cast<int>(nodes.size()) < shape.nodes) {
        const int x = Uniform(10, shape.size - 10), y = Uniform(10, shape.size - 10);
        bool free = true;
        for (const Octagon& o : obstacles) {
            // The jitter can push a corner up to about 6 units outside the circle; the margin of
            // 10 covers that.
            const long long dx = x - o.cx, dy = y - o.cy, reach = o.r + 10;
            if (dx * dx + dy * dy < reach * reach) free = false;
        }
        if (free) nodes.emplace_back(x, y);
    }
    // A tree: each node links to one of the nearest earlier nodes; then a few extra links.
    std::vector<std::pair<int, int>> links;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        int best = 0;
        long long bestD = -1;
        for (int j = 0; j < i; ++j) {
            const long long dx = nodes[i].first - nodes[j].first, dy = nodes[i].second - nodes[j].second;
            // The random extra varies the tree: a node 100 away with 30000 added (40000) loses to
            // one 150 away with 5000 added (27500).
            const long long d = dx * dx + dy * dy + Uniform(0, 40000);
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = j;
            }
        }
        links.emplace_back(best, i);
    }
    for (int e = 0; e < shape.extraLinks && nodes.size() > 1; ++e) {
        const int a = Uniform(0, static_cast<int>(nodes.size()) - 1);
        const int b = Uniform(0, static_cast<int>(nodes.size()) - 1);
        if (a != b) links.emplace_back(a, b);
    }

    const int pixelHeight = tiles * 32;
    std::ostringstream out;
    out << "<map width=\"" << tiles << "\" height=\"" << tiles << "\" tilewidth=\"32\" tileheight=\"32\">\n";
    out << "<objectgroup name=\"blocks\">\n";
    for (const Octagon& o : obstacles) {
        const int x0 = o.points[0].first, y0 = o.points[0].second;
        // TMX counts y downwards, so heights are flipped: at pixel height 3072, y 1000 becomes
        // 2072. Offsets from the first point change sign likewise.
        out << "<object x=\"" << x0 << "\" y=\"" << pixelHeight - y0 << "\"><polygon points=\"";
        for (size_t k = 0; k < o.points.size(); ++k)
            out << (k ? " " : "") << o.points[k].first - x0 << "," << y0 - o.points[k].second;
        out << "\"/></object>\n";
    }
    out << "</objectgroup>\n<objectgroup name=\"dijk\">\n";
    for (const auto& link : links) {
        const auto& a = nodes[link.first];
        const auto& b = nodes[link.second];
        out << "<object x=\"" << a.first << "\" y=\"" << pixelHeight - a.second << "\"><polyline points=\"0,0 "
            << b.first - a.first << "," << a.second - b.second << "\"/></object>\n";
    }
    out << "</objectgroup>\n</map>\n";
    m_strTmx = out.str();
}

// Continues the constructor's random sequence, so a second call gives other pairs. Coordinates are
// in quarter units.
std::vector<std::pair<fVector2, fVector2>> RandomMap::Queries(int count) {
    std::vector<std::pair<fVector2, fVector2>> queries;
    for (int i = 0; i < count; ++i) {
        // One draw per statement: argument evaluation order differs between compilers.
        const float ax = Uniform(0, m_iSize * 4) / 4.0f;
        const float ay = Uniform(0, m_iSize * 4) / 4.0f;
        const float bx = Uniform(0, m_iSize * 4) / 4.0f;
        const float by = Uniform(0, m_iSize * 4) / 4.0f;
        queries.emplace_back(fVector2(ax, ay), fVector2(bx, by));
    }
    return queries;
}
