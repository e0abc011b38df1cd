#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GoldenWalks.h"
#include "LibraryWalk.h"
#include "LiteralWalk.h"

namespace {
std::string ReadGolden() {
    std::ifstream in(GoldenWalkFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string lx, ly;
    for (int n = 1;; ++n) {
        const bool gx = static_cast<bool>(std::getline(x, lx));
        const bool gy = static_cast<bool>(std::getline(y, ly));
        if (!gx && !gy) return "";
        if (!gx || !gy || lx != ly) return "line " + std::to_string(n) + ":\n  golden:  " + lx + "\n  library: " + ly;
    }
}

TEST(GoldenWalks, TheStateMachineRepeatsTheRecordedWalks) {
    const std::string golden = ReadGolden();
    ASSERT_FALSE(golden.empty()) << GoldenWalkFilePath();
    const std::string walked = GoldenWalkText(LibraryWalk);
    EXPECT_EQ(FirstDifference(golden, walked), "");
}

// The recorded text is the literal walker's: a change to it shows here and not only as a mismatch.
TEST(GoldenWalks, TheLiteralWalkerStillGivesTheRecordedText) {
    EXPECT_EQ(FirstDifference(ReadGolden(), GoldenWalkText(LiteralWalk)), "");
}

// The set-ups reach what they were written for: arrivals, path events and both end kinds.
TEST(GoldenWalks, TheSetUpsCoverArrivalAndTheEvents) {
    const std::string golden = ReadGolden();
    EXPECT_NE(golden.find("event newPathTarget"), std::string::npos);
    EXPECT_NE(golden.find("event moveFinish"), std::string::npos);
    EXPECT_NE(golden.find("a11 m0"), std::string::npos);
    EXPECT_NE(golden.find("wing -1"), std::string::npos);
    EXPECT_NE(golden.find("wing 2"), std::string::npos);
}
}  // namespace
