#include "RandomMap.h"

#include <cmath>
#include <sstream>

namespace
{
struct Octagon
{
    int cx, cy, r;
    std::vector<std::pair<int, int>> points;
};

bool InsidePolygon(const std::vector<std::pair<int, int>>& poly, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    {
        const double xi = poly[i].first, yi = poly[i].second, xj = poly[j].first, yj = poly[j].second;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}
}

uint32_t RandomMap::Next()
{
    // xorshift32: fixed arithmetic, identical everywhere.
    m_uState ^= m_uState << 13;
    m_uState ^= m_uState >> 17;
    m_uState ^= m_uState << 5;
    return m_uState;
}

int RandomMap::Uniform(int lo, int hi)
{
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}

RandomMap::RandomMap(const RandomMapSpec& spec) : m_uState(spec.seed * 2654435761u + 1), m_iSize(spec.size)
{
    const int tiles = spec.size / 32;
    std::vector<Octagon> obstacles;
    for (int attempt = 0; attempt < spec.obstacles * 50 && static_cast<int>(obstacles.size()) < spec.obstacles;
         ++attempt)
    {
        Octagon o{Uniform(60, spec.size - 60), Uniform(60, spec.size - 60), Uniform(30, 55), {}};
        bool clear = true;
        for (const Octagon& other : obstacles)
        {
            const double d = std::hypot(o.cx - other.cx, o.cy - other.cy);
            if (d < o.r + other.r + 12)
            {
                clear = false;
                break;
            }
        }
        if (!clear)
            continue;
        for (int k = 0; k < 8; ++k)
        {
            const double angle = (k * 45 + Uniform(-15, 15)) * M_PI / 180.0;
            const double radius = o.r * (0.6 + Uniform(0, 40) / 100.0);
            o.points.emplace_back(o.cx + static_cast<int>(std::lround(radius * std::cos(angle))),
                                  o.cy + static_cast<int>(std::lround(radius * std::sin(angle))));
        }
        obstacles.push_back(o);
    }

    std::vector<std::pair<int, int>> nodes;
    while (static_cast<int>(nodes.size()) < spec.nodes)
    {
        const int x = Uniform(10, spec.size - 10), y = Uniform(10, spec.size - 10);
        bool free = true;
        for (const Octagon& o : obstacles)
            if (std::hypot(x - o.cx, y - o.cy) < o.r + 6)
                free = false;
        if (free)
            nodes.emplace_back(x, y);
    }
    // A tree: each node links to one of the nearest earlier nodes; then a few extra links.
    std::vector<std::pair<int, int>> links;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i)
    {
        int best = 0;
        double bestD = 1e18;
        for (int j = 0; j < i; ++j)
        {
            const double d = std::hypot(nodes[i].first - nodes[j].first, nodes[i].second - nodes[j].second) +
                             Uniform(0, 200);
            if (d < bestD)
            {
                bestD = d;
                best = j;
            }
        }
        links.emplace_back(best, i);
    }
    for (int e = 0; e < spec.extraLinks && nodes.size() > 1; ++e)
    {
        const int a = Uniform(0, static_cast<int>(nodes.size()) - 1);
        const int b = Uniform(0, static_cast<int>(nodes.size()) - 1);
        if (a != b)
            links.emplace_back(a, b);
    }

    const int pixelHeight = tiles * 32;
    std::ostringstream out;
    out << "<map width=\"" << tiles << "\" height=\"" << tiles << "\" tilewidth=\"32\" tileheight=\"32\">\n";
    out << "<objectgroup name=\"blocks\">\n";
    for (const Octagon& o : obstacles)
    {
        const int x0 = o.points[0].first, y0 = o.points[0].second;
        out << "<object x=\"" << x0 << "\" y=\"" << pixelHeight - y0 << "\"><polygon points=\"";
        for (size_t k = 0; k < o.points.size(); ++k)
            out << (k ? " " : "") << o.points[k].first - x0 << "," << y0 - o.points[k].second;
        out << "\"/></object>\n";
    }
    out << "</objectgroup>\n<objectgroup name=\"dijk\">\n";
    for (const auto& link : links)
    {
        const auto& a = nodes[link.first];
        const auto& b = nodes[link.second];
        out << "<object x=\"" << a.first << "\" y=\"" << pixelHeight - a.second << "\"><polyline points=\"0,0 "
            << b.first - a.first << "," << a.second - b.second << "\"/></object>\n";
    }
    out << "</objectgroup>\n</map>\n";
    m_strTmx = out.str();
}

std::vector<std::pair<fVector2, fVector2>> RandomMap::Queries(int count)
{
    std::vector<std::pair<fVector2, fVector2>> queries;
    for (int i = 0; i < count; ++i)
    {
        const fVector2 a(Uniform(0, m_iSize * 4) / 4.0f, Uniform(0, m_iSize * 4) / 4.0f);
        const fVector2 b(Uniform(0, m_iSize * 4) / 4.0f, Uniform(0, m_iSize * 4) / 4.0f);
        queries.emplace_back(a, b);
    }
    return queries;
}
