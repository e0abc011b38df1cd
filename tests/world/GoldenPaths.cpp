/*
 * Lists the golden maps and turns a finder's answers into the text that is recorded and compared:
 * one line per map, one per query and an indented one per leg. The comparison is exact, so a
 * change to a shape, a query count or a format string calls for a new recording.
 */
#include "GoldenPaths.h"

#include <cstdio>

const std::vector<GoldenMap>& GoldenMaps() {
    static const std::vector<GoldenMap> maps = {
        {RandomMapShape{20251223u, 4096, 300, 300, 40}, 1000},
        {RandomMapShape{7u, 4096, 300, 0, 0}, 300},
        {RandomMapShape{11u, 2048, 300, 0, 0, -50}, 300},
    };
    return maps;
}

std::string GoldenText(const GoldenMap& golden, RandomMap& map, const GoldenFinder& finder, int limit) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof(line), "map %u %d %d %d %d %d\n", golden.shape.seed, golden.shape.size,
                  golden.shape.obstacles, golden.shape.nodes, golden.shape.extraLinks, golden.shape.gap);
    out += line;
    int index = 0;
    // All queries are requested even under a limit, so a short run asks the same first questions
    // as a full one.
    for (const auto& q : map.Queries(golden.queries)) {
        if (limit >= 0 && index >= limit) break;
        std::vector<std::pair<fVector2, fVector2>> legs;
        bool inside = false;
        const bool found = finder(q.first, q.second, legs, inside);
        std::snprintf(line, sizeof(line), "q %d %d %d %zu\n", index++, found ? 1 : 0, inside ? 1 : 0, legs.size());
        out += line;
        for (const auto& leg : legs) {
            std::snprintf(line, sizeof(line), "  %a %a %a %a\n", leg.first.x, leg.first.y, leg.second.x, leg.second.y);
            out += line;
        }
    }
    return out;
}

std::string GoldenFilePath() {
    return std::string(BRAMBLE_SOURCE_DIR) + "/tests/world/golden/paths.txt";
}
