#include "src/common/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct Captured
{
    int fd = 0;
    int level = 0;
    std::string text;
    unsigned calls = 0;
};
Captured g_captured;

void captureWrite(int fd, int level, char* buf, unsigned len)
{
    g_captured.fd = fd;
    g_captured.level = level;
    g_captured.text.assign(buf, len);
    ++g_captured.calls;
    // The two spare bytes after the text belong to the output function.
    buf[len] = '\n';
    buf[len + 1] = '\0';
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_captured = Captured();
        log_setWriteFunc(captureWrite);
    }
    void TearDown() override { log_setWriteFunc(nullptr); }
};

// "MM-DD hh:mm " at the start of every line.
const char* const kStamp = "[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9] ";

TEST_F(LogTest, LineLayoutPerLevel)
{
    struct Case { int level; const char* tag; } cases[] = {
        {0, ""}, {1, "\\[error\\] "}, {2, "\\[warn\\] "}, {3, "\\[info\\] "}, {4, "\\[debug\\] "},
        {5, ""}, {-1, ""},  // levels without a name print no tag
    };
    for (const Case& c : cases) {
        log_core(c.level, 7, 0, "value %d", 42);
        EXPECT_EQ(g_captured.fd, 7);
        EXPECT_EQ(g_captured.level, c.level);
        EXPECT_THAT(g_captured.text, ::testing::MatchesRegex(std::string(kStamp) + c.tag + "value 42"))
            << "level " << c.level;
    }
}

TEST_F(LogTest, ErrorNumberAppendsSystemText)
{
    log_core(1, 2, ENOENT, "open %s", "x.csv");
    EXPECT_THAT(g_captured.text, ::testing::EndsWith(std::string("[error] open x.csv (") +
                                                     std::to_string(ENOENT) + ": " + strerror(ENOENT) + ")"));
}

TEST_F(LogTest, DescriptorMinusOneLogsNothing)
{
    log_core(1, -1, 0, "silent");
    EXPECT_EQ(g_captured.calls, 0u);
}

TEST_F(LogTest, LongMessageIsCutAtTheTextLimit)
{
    const std::string longText(5000, 'a');
    log_core(0, 1, ENOENT, "%s", longText.c_str());
    ASSERT_EQ(g_captured.text.size(), LOG_LINE_MAX_TEXT);
    // No room was left for the error part.
    EXPECT_EQ(g_captured.text.find('('), std::string::npos);
}

TEST_F(LogTest, ErrorTextIsCutAndClosingBracketDroppedWhenFull)
{
    // Leave room for the opening " (2: " and a few letters of the error text only.
    const std::string stamp = "00-00 00:00 ";
    const std::string opening = " (" + std::to_string(ENOENT) + ": ";
    const size_t fill = LOG_LINE_MAX_TEXT - stamp.size() - opening.size() - 3;
    log_core(0, 1, ENOENT, "%s", std::string(fill, 'b').c_str());
    ASSERT_EQ(g_captured.text.size(), LOG_LINE_MAX_TEXT);
    EXPECT_THAT(g_captured.text, ::testing::EndsWith(opening + std::string(strerror(ENOENT), 3)));

    // One byte short of the full error text: the text fits, the ")" does not.
    const size_t errLen = strlen(strerror(ENOENT));
    log_core(0, 1, ENOENT, "%s", std::string(fill + 3 - errLen, 'b').c_str());
    EXPECT_THAT(g_captured.text, ::testing::EndsWith(opening + strerror(ENOENT)));
}

TEST(DefaultWrite, AppendsLineFeedInOneWrite)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    log_core(2, fds[1], 0, "%s", std::string(3000, 'c').c_str());
    log_core(3, fds[1], 0, "short");
    close(fds[1]);
    std::string all;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        all.append(chunk, size_t(n));
    close(fds[0]);
    const size_t firstBreak = all.find('\n');
    EXPECT_EQ(firstBreak, LOG_LINE_MAX_TEXT);
    EXPECT_THAT(all.substr(firstBreak + 1), ::testing::MatchesRegex(std::string(kStamp) + "\\[info\\] short\n"));
}

TEST(Slprintf, BoundsAndChaining)
{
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

TEST(LogAssert, LogsAndAborts)
{
    EXPECT_DEATH(
        {
            log_setWriteFunc([](int, int, char* buf, unsigned len) { (void)!write(2, buf, len); });
            LOG_ASSERT(1 + 1 == 3);
        },
        "Assertion failed: 1 \\+ 1 == 3 \\(.*LogTest.cpp:[0-9]+\\)");
    LOG_ASSERT(true);
}

} // namespace
