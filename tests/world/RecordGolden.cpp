// Records the golden path lists with the reference path finder. Run once when the generated maps or the
// rules change: world_golden_record writes tests/world/golden/paths.txt.
#include <gtest/gtest.h>

#include <fstream>

#include "GoldenLoad.h"
#include "GoldenPaths.h"
#include "MapFixture.h"
#include "ReferencePathFinder.h"

TEST(RecordGolden, WritesTheGoldenFile) {
    std::string text;
    for (const GoldenMap& golden : GoldenMaps()) {
        RandomMap random(golden.shape);
        MapFixture f;
        LoadRandomMap(f, random);
        ReferencePathFinder reference(f.map);
        text += GoldenText(golden, random, [&](const fVector2& s, const fVector2& t, auto& legs, bool& inside) {
            const bool found = reference.CreateMovePath(s, t);
            for (const CPath::PathUnit& u : reference.GetPath()) legs.emplace_back(u.from, u.to);
            inside = reference.IsPointInUnreachRegion(s);
            return found;
        });
    }
    std::ofstream(GoldenFilePath(), std::ios::binary) << text;
}
