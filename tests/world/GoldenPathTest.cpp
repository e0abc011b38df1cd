/*
 * Replays fixed queries on generated maps and compares the answers, as text, with a recorded file.
 * For each golden map a test rebuilds the map from its shape, loads it into a fresh fixture and
 * lets GoldenText call a lambda that runs one path finder per query. The result must equal that
 * map's section of the file byte for byte. CPath answers all queries, the slower reference only
 * the first 60.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GoldenLoad.h"
#include "GoldenPaths.h"
#include "MapFixture.h"
#include "ReferencePathFinder.h"
#include "src/world/CPath.h"

namespace {

// Binary mode keeps the line ends as stored, which a byte comparison needs. A file that cannot be
// opened gives an empty text.
std::string ReadGolden() {
    std::ifstream in(GoldenFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of the golden text that belongs to map `index` (from its "map" line to the next one).
std::string GoldenSection(const std::string& all, size_t index, int limitQueries = -1) {
    size_t start = 0;
    // Each round moves to the next header, so the text must hold at least index + 1 of them.
    for (size_t i = 0; i <= index; ++i) start = all.find("map ", i == 0 ? 0 : start + 1);
    size_t end = all.find("map ", start + 1);
    std::string section = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (limitQueries >= 0) {
        // Queries count from 0, so a limit of 60 cuts at "q 60 " and keeps 0 to 59. The trailing
        // space keeps the search from stopping at "q 600".
        const size_t cut = section.find("q " + std::to_string(limitQueries) + " ");
        if (cut != std::string::npos) section.resize(cut);
    }
    return section;
}

// First differing line, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string lx, ly;
    int n = 1;
    while (true) {
        const bool gx = static_cast<bool>(std::getline(x, lx)), gy = static_cast<bool>(std::getline(y, ly));
        if (!gx && !gy) return "";
        if (!gx || !gy || lx != ly) return "line " + std::to_string(n) + ": \"" + lx + "\" vs \"" + ly + "\"";
        ++n;
    }
}

TEST(GoldenPaths, CPathGivesTheRecordedLegsOnLargeGeneratedMaps) {
    const std::string golden = ReadGolden();
    ASSERT_FALSE(golden.empty()) << GoldenFilePath();
    for (size_t m = 0; m < GoldenMaps().size(); ++m) {
        const GoldenMap& recorded = GoldenMaps()[m];
        RandomMap random(recorded.shape);
        MapFixture f;
        LoadRandomMap(f, random);
        // Checked before any query, so that a map that loaded wrongly is not mistaken for a path
        // difference.
        ASSERT_EQ(static_cast<int>(f.map.GetRegions().size()), recorded.shape.obstacles);
        CPath path;
        const std::string text =
            GoldenText(recorded, random, [&](const fVector2& s, const fVector2& t, auto& legs, bool& inside) {
                const bool found = path.CreateMovePath(s, t);
                // One CPath serves all queries of a map, so its list has to hold the legs of the
                // latest query alone.
                for (const CPath::PathUnit& u : path.GetPath()) legs.emplace_back(u.from, u.to);
                inside = CPath::IsPointInUnreachRegion(s);
                return found;
            });
        const std::string expected = GoldenSection(golden, m);
        // Comparing outside the macro keeps a failure down to the first differing line instead of
        // printing both long texts.
        EXPECT_TRUE(text == expected) << "map " << m << ", " << FirstDifference(text, expected);
    }
}

// The reference itself still gives the recorded legs (on the first queries of each map, to stay fast).
TEST(GoldenPaths, TheReferenceFinderStillGivesTheRecordedLegs) {
    const std::string golden = ReadGolden();
    for (size_t m = 0; m < GoldenMaps().size(); ++m) {
        const GoldenMap& recorded = GoldenMaps()[m];
        RandomMap random(recorded.shape);
        MapFixture f;
        LoadRandomMap(f, random);
        // The reference is handed its map, while CPath works on the current map that the fixture
        // has set.
        ReferencePathFinder reference(f.map);
        const int limit = 60;
        const std::string text = GoldenText(
            recorded, random,
            [&](const fVector2& s, const fVector2& t, auto& legs, bool& inside) {
                const bool found = reference.CreateMovePath(s, t);
                for (const CPath::PathUnit& u : reference.GetPath()) legs.emplace_back(u.from, u.to);
                inside = reference.IsPointInUnreachRegion(s);
                return found;
            },
            limit);
        const std::string expected = GoldenSection(golden, m, limit);
        EXPECT_TRUE(text == expected) << "map " << m << ", " << FirstDifference(text, expected);
    }
}

}  // namespace
