#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/common/Log.h"

namespace {

// Every test reads the lines through the engine's recorder, the one sink the lines reach.
class LogTest : public ::testing::Test {
protected:
    // The only line logged since the last call; "" when there was none or more than one.
    std::string onlyLine() {
        const std::vector<std::string> lines = log.lines();
        log.clear();
        return lines.size() == 1 ? lines[0] : "";
    }

    engine::LogRecorder log;
};

// "MM-DD hh:mm " at the start of every line.
const char* const kStamp = "[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9] ";

TEST_F(LogTest, LineLayoutPerLevel) {
    struct Case {
        int level;
        const char* tag;
    } cases[] = {
        {0, ""},  {1, "\\[error\\] "}, {2, "\\[warn\\] "}, {3, "\\[info\\] "}, {4, "\\[debug\\] "}, {5, ""},
        {-1, ""},  // levels without a name print no tag
    };
    for (const Case& c : cases) {
        log_core(c.level, 7, 0, "value %d", 42);
        EXPECT_THAT(onlyLine(), ::testing::MatchesRegex(std::string(kStamp) + c.tag + "value 42"))
            << "level " << c.level;
    }
}

TEST_F(LogTest, ErrorNumberAppendsSystemText) {
    log_core(1, 2, ENOENT, "open %s", "x.csv");
    EXPECT_THAT(onlyLine(), ::testing::EndsWith(std::string("[error] open x.csv (") + std::to_string(ENOENT) + ": " +
                                                strerror(ENOENT) + ")"));
}

TEST_F(LogTest, DescriptorMinusOneLogsNothing) {
    log_core(1, -1, 0, "silent");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LogTest, LongMessageIsCutAtTheTextLimit) {
    const std::string longText(5000, 'a');
    log_core(0, 1, ENOENT, "%s", longText.c_str());
    const std::string line = onlyLine();
    ASSERT_EQ(line.size(), LOG_LINE_MAX_TEXT);
    // No room was left for the error part.
    EXPECT_EQ(line.find('('), std::string::npos);
}

TEST_F(LogTest, ErrorTextIsCutAndClosingBracketDroppedWhenFull) {
    // Leave room for the opening " (2: " and a few letters of the error text only.
    const std::string stamp = "00-00 00:00 ";
    const std::string opening = " (" + std::to_string(ENOENT) + ": ";
    const size_t fill = LOG_LINE_MAX_TEXT - stamp.size() - opening.size() - 3;
    log_core(0, 1, ENOENT, "%s", std::string(fill, 'b').c_str());
    const std::string full = onlyLine();
    ASSERT_EQ(full.size(), LOG_LINE_MAX_TEXT);
    EXPECT_THAT(full, ::testing::EndsWith(opening + std::string(strerror(ENOENT), 3)));

    // One byte short of the full error text: the text fits, the ")" does not.
    const size_t errLen = strlen(strerror(ENOENT));
    log_core(0, 1, ENOENT, "%s", std::string(fill + 3 - errLen, 'b').c_str());
    EXPECT_THAT(onlyLine(), ::testing::EndsWith(opening + strerror(ENOENT)));
}

// The library's lines and the engine's reach the same sink, in the order they were logged.
TEST_F(LogTest, LibraryAndEngineLinesShareTheOneSink) {
    log_core(3, 1, 0, "from the library");
    engine::log("from the engine");
    log_core(2, 2, 0, "%s", std::string(3000, 'c').c_str());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex(std::string(kStamp) + "\\[info\\] from the library"));
    EXPECT_EQ(lines[1], "from the engine");
    EXPECT_EQ(lines[2].size(), LOG_LINE_MAX_TEXT);
}

TEST(Slprintf, BoundsAndChaining) {
    char buf[16];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(slprintf(buf, buf, "%s", "abc"), 0);
    EXPECT_EQ(buf[0], 'x');  // nothing written when pos == end
    EXPECT_EQ(slprintf(buf + 4, buf, "%s", "abc"), 0);

    char* pos = buf;
    char* const end = buf + sizeof buf;
    pos += slprintf(pos, end, "%d-", 12);
    EXPECT_EQ(pos - buf, 3);
    pos += slprintf(pos, end, "%s", "abcdefghijklmnop");  // cut: 15 characters fit in total
    EXPECT_EQ(pos - buf, 15);
    EXPECT_STREQ(buf, "12-abcdefghijkl");
    EXPECT_EQ(slprintf(pos, end, "more"), 0);  // only the terminating zero fits
}

TEST(LogAssert, LogsAndAborts) {
    EXPECT_DEATH({ LOG_ASSERT(1 + 1 == 3); }, "Assertion failed: 1 \\+ 1 == 3 \\(.*LogTest.cpp:[0-9]+\\)");
    LOG_ASSERT(true);
}

}  // namespace
