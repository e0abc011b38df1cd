/*
 * Pins down how HostOptions turns command-line arguments into fields. parse either returns true
 * with the fields filled, or returns false and puts a reason into the error string. The accepted
 * inputs fix values and defaults, the refused ones fix the limits, and the last test fixes the
 * wording of the reasons. Every parse gets a fresh object, and --work and --assets have to be
 * present for it to succeed.
 */
#include <gtest/gtest.h>

#include "host/program/HostOptions.h"

namespace {

TEST(HostOptionsTest, ReadsEveryOption) {
    HostOptions options;
    std::string error;
    // An option with a value takes the next argument even when that starts with a minus, as in
    // --map -4. --realtime and --window stand alone and take nothing.
    ASSERT_TRUE(options.parse({"--work",
                               "w",
                               "--assets",
                               "a",
                               "--width",
                               "800",
                               "--height",
                               "480",
                               "--frames",
                               "0",
                               "--frame-time",
                               "0.05",
                               "--log",
                               "l.txt",
                               "--heap-size",
                               "600000",
                               "--heap-free",
                               "81919",
                               "--language",
                               "1",
                               "--check-update-at",
                               "7",
                               "--realtime",
                               "--screenshot",
                               "s.png",
                               "--window",
                               "--login-at",
                               "20",
                               "--login-server",
                               "127.0.0.1:9",
                               "--login-user",
                               "ann",
                               "--map-at",
                               "30",
                               "--map",
                               "-4",
                               "--find-path",
                               "1,2.5:-3,4e2",
                               "--find-path",
                               "0,0:5,6",
                               "--monster-at",
                               "50",
                               "--monster",
                               "monster/bat",
                               "--monster-hues",
                               "-180,0,45"},
                              error))
        << error;
    EXPECT_EQ(options.workDir, "w");
    EXPECT_EQ(options.assetsDir, "a");
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 480);
    // Zero is a valid frame count, whereas -1 is turned down in the refusal test below.
    EXPECT_EQ(options.frames, 0);
    EXPECT_FLOAT_EQ(options.frameTime, 0.05f);
    EXPECT_EQ(options.logPath, "l.txt");
    EXPECT_EQ(options.heapSize, 600000);
    EXPECT_EQ(options.heapFree, 81919);
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.checkUpdateAt, 7);
    EXPECT_TRUE(options.realTime);
    EXPECT_TRUE(options.window);
    EXPECT_EQ(options.screenshotPath, "s.png");
    EXPECT_EQ(options.loginAt, 20);
    EXPECT_EQ(options.loginServer, "127.0.0.1:9");
    EXPECT_EQ(options.loginUser, "ann");
    EXPECT_EQ(options.mapAt, 30);
    EXPECT_EQ(options.mapId, -4);
    // Each --find-path adds one entry, in the order given. Its form is from:to, with an x,y pair
    // on either side of the colon.
    ASSERT_EQ(options.paths.size(), 2u);
    EXPECT_FLOAT_EQ(options.paths[0].from.x, 1.0f);
    EXPECT_FLOAT_EQ(options.paths[0].from.y, 2.5f);
    EXPECT_FLOAT_EQ(options.paths[0].to.x, -3.0f);
    // Exponent notation is read as well, so 4e2 gives 400.
    EXPECT_FLOAT_EQ(options.paths[0].to.y, 400.0f);
    EXPECT_FLOAT_EQ(options.paths[1].to.y, 6.0f);
    EXPECT_EQ(options.monsterAt, 50);
    EXPECT_EQ(options.monster, "monster/bat");
    // The comma list keeps its order. -180 is still accepted here, while 181 is refused below.
    EXPECT_EQ(options.monsterHues, (std::vector<int>{-180, 0, 45}));
}

TEST(HostOptionsTest, LeavesLoginAndTheMapOffByDefault) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(options.parse({"--work", "w", "--assets", "a"}, error)) << error;
    // -1 means the step is off. It cannot be mistaken for a scripted frame, because even 0 is
    // refused for --login-at and --monster-at below.
    EXPECT_EQ(options.loginAt, -1);
    EXPECT_EQ(options.mapAt, -1);
    // The map id has a usable default of its own, but with mapAt at -1 no map is asked for.
    EXPECT_EQ(options.mapId, 1);
    EXPECT_TRUE(options.paths.empty());
    EXPECT_EQ(options.monsterAt, -1);
}

TEST(HostOptionsTest, ReadsScriptedText) {
    HostOptions options;
    std::string error;
    // The first colon parts the frame number from the text. Later ones belong to the text, so the
    // colon before "llo" is kept, and the two-byte UTF-8 letter comes through unchanged.
    ASSERT_TRUE(
        options.parse({"--work", "w", "--assets", "a", "--text-at", "3:h\xC3\xA9:llo", "--text-at", "4:<back>"}, error))
        << error;
    ASSERT_EQ(options.texts.size(), 2u);
    EXPECT_EQ(options.texts[0].frame, 3);
    EXPECT_EQ(options.texts[0].text, "h\xC3\xA9:llo");
    // This constant stands for a deletion, so a script can mix typing and deleting through the
    // same option.
    EXPECT_EQ(options.texts[1].text, HostOptions::kDeleteBackwardText);
}

TEST(HostOptionsTest, ReadsScriptedTouchesAndKeys) {
    HostOptions options;
    std::string error;
    // One point after the frame makes a tap and two make a drag: 4:1,2:300,-4 starts at (1,2) on
    // frame 4 and goes to (300,-4). Fractions and negative coordinates are accepted.
    ASSERT_TRUE(options.parse({"--work", "w", "--assets", "a", "--touch-at", "3:10,20.5", "--touch-at", "4:1,2:300,-4",
                               "--key-at", "5:back", "--key-at", "6:menu", "--key-at", "7:97"},
                              error))
        << error;
    ASSERT_EQ(options.touches.size(), 2u);
    EXPECT_EQ(options.touches[0].frame, 3);
    EXPECT_FLOAT_EQ(options.touches[0].x, 10.0f);
    EXPECT_FLOAT_EQ(options.touches[0].y, 20.5f);
    EXPECT_FALSE(options.touches[0].drag);
    EXPECT_EQ(options.touches[1].frame, 4);
    EXPECT_TRUE(options.touches[1].drag);
    EXPECT_FLOAT_EQ(options.touches[1].toX, 300.0f);
    EXPECT_FLOAT_EQ(options.touches[1].toY, -4.0f);
    ASSERT_EQ(options.keys.size(), 3u);
    EXPECT_EQ(options.keys[0].frame, 5);
    // Key names and plain numbers end up in the same field: back gives 1, menu gives 2, and 97 is
    // taken as it stands.
    EXPECT_EQ(options.keys[0].keyCode, 1);
    EXPECT_EQ(options.keys[1].keyCode, 2);
    EXPECT_EQ(options.keys[2].frame, 7);
    EXPECT_EQ(options.keys[2].keyCode, 97);
}

TEST(HostOptionsTest, RefusesBadInputWithAReason) {
    // Most rows are a valid --work and --assets pair followed by one mistake, so that the mistake
    // alone makes parse fail. Many are near misses: trailing characters as in 12x, empty parts as
    // in 0,,30, and nan or inf, which a plain number reader may let through. 2147483648 is one
    // more than a 32-bit int can hold, and 65536 is one past the 16-bit range.
    const std::vector<std::vector<std::string>> bad = {
        {},  // folders are required
        {"--work", "w"},
        {"--work", "w", "--assets", "a", "--width"},  // value missing
        {"--work", "w", "--assets", "a", "--width", "0"},
        {"--work", "w", "--assets", "a", "--width", "12x"},
        {"--work", "w", "--assets", "a", "--frames", "-1"},
        {"--work", "w", "--assets", "a", "--frame-time", "0"},
        {"--work", "w", "--assets", "a", "--frame-time", "nan"},
        {"--work", "w", "--assets", "a", "--heap-size", "99999999999999999999"},
        {"--work", "w", "--assets", "a", "--language", "-1"},
        {"--work", "w", "--assets", "a", "--colour", "red"},
        {"--work", "w", "--assets", "a", "--login-at", "5"},  // no server or user
        {"--work", "w", "--assets", "a", "--login-at", "5", "--login-server", "h:1"},
        {"--work", "w", "--assets", "a", "--login-at", "0", "--login-server", "h:1", "--login-user", "u"},
        {"--work", "w", "--assets", "a", "--login-user", ""},
        {"--work", "w", "--assets", "a", "--password", "secret"},    // never an option
        {"--work", "w", "--assets", "a", "--find-path", "1,2:3,4"},  // no --map-at
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "1,2"},
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "1,2:3"},
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "1,:3,4"},
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "1,2:3,4x"},
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "nan,2:3,4"},
        {"--work", "w", "--assets", "a", "--map-at", "3", "--find-path", "1,2:inf,4"},
        {"--work", "w", "--assets", "a", "--map", "2147483648"},
        {"--work", "w", "--assets", "a", "--monster-at", "0"},
        {"--work", "w", "--assets", "a", "--monster", ""},
        {"--work", "w", "--assets", "a", "--monster-hues", "181"},
        {"--work", "w", "--assets", "a", "--monster-hues", "0,,30"},
        {"--work", "w", "--assets", "a", "--monster-hues", "0,"},
        {"--work", "w", "--assets", "a", "--touch-at", "10,20"},  // no frame
        {"--work", "w", "--assets", "a", "--touch-at", "0:10,20"},
        {"--work", "w", "--assets", "a", "--touch-at", "x:10,20"},
        {"--work", "w", "--assets", "a", "--touch-at", "3:10"},
        {"--work", "w", "--assets", "a", "--touch-at", "3:10,20:"},
        {"--work", "w", "--assets", "a", "--touch-at", "3:10,20:5,nan"},
        {"--work", "w", "--assets", "a", "--touch-at", "3:10,20:5,6:7,8"},
        {"--work", "w", "--assets", "a", "--key-at", "3"},
        {"--work", "w", "--assets", "a", "--key-at", "3:home"},
        {"--work", "w", "--assets", "a", "--key-at", "3:0"},
        {"--work", "w", "--assets", "a", "--key-at", "3:65536"},
        {"--work", "w", "--assets", "a", "--key-at", "-1:back"},
        {"--work", "w", "--assets", "a", "--text-at", "3:"},
        {"--work", "w", "--assets", "a", "--text-at", "abc"},
    };
    // A new object for each row keeps whatever a failed parse left behind out of the next one. The
    // arguments are printed on failure because the rows have no names.
    for (const auto& args : bad) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostOptionsTest, SaysWhichOptionIsWrong) {
    // The expected texts also fix which error wins when there are several. An unknown name is
    // reported even if its value is missing too, and "--width 0 --work w" gives the --width error
    // although --assets is absent. The required folders are thus checked only after the arguments
    // have been read.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--work", "w", "--assets", "a", "--colour"}, "unknown option --colour"},
        {{"--work", "w", "--width"}, "missing value for --width"},
        {{"--width", "0", "--work", "w"}, "bad value for --width: 0"},
        {{"--window", "--work", "w"}, "--work and --assets are required"},
    };
    for (const auto& c : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(c.args, error));
        EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.args);
    }
}

}  // namespace
