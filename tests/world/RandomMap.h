#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "src/world/fVector2.h"

// Deterministic random maps for comparing path finders: square maps of 32-unit tiles with eight-edged
// obstacles ("blocks") and a way-point tree with a few extra links ("dijk") whose nodes lie outside
// every obstacle. The same seed gives the same map on every platform.
struct RandomMapShape {
    uint32_t seed = 1;
    int size = 3072;  // map units across and up
    int obstacles = 200;
    int nodes = 200;
    int extraLinks = 20;
    // Least room between the circles around two obstacles. A negative gap lets obstacles overlap, so
    // that one hides corners of another from the walk around it.
    int gap = 12;
};

class RandomMap {
public:
    explicit RandomMap(const RandomMapShape& shape);

    // The map as TMX text.
    const std::string& Tmx() const { return m_strTmx; }
    // count start/target pairs spread over the map, some inside obstacles.
    std::vector<std::pair<fVector2, fVector2>> Queries(int count);

private:
    uint32_t Next();
    int Uniform(int lo, int hi);  // lo..hi inclusive

    uint32_t m_uState;
    int m_iSize;
    std::string m_strTmx;
};
