#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RandomMap.h"

class MapInfo;

// The golden path lists: three large generated maps (one with way-points, one with obstacles only,
// one with overlapping obstacles that hide each other's corners) and their queries. For each query the text holds
// whether the target was found, whether the start lies in an obstacle, and every leg with exact (hexadecimal) floats.
struct GoldenMap {
    RandomMapShape shape;
    int queries;
};

const std::vector<GoldenMap>& GoldenMaps();

// Answers one query: whether a path was found, the legs as (from, to) pairs, and the point test of the
// start.
using GoldenFinder = std::function<bool(const fVector2& start, const fVector2& target,
                                        std::vector<std::pair<fVector2, fVector2>>& legs, bool& startInside)>;

// The golden text of one map's first `limit` queries (all when limit < 0), answered by the finder.
std::string GoldenText(const GoldenMap& golden, RandomMap& map, const GoldenFinder& finder, int limit = -1);

// Where the recorded text lives in the source tree.
std::string GoldenFilePath();
