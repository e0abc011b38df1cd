/*
 * Runs whole host sessions on temporary folders and judges them by exit status, log text and, for
 * some, the saved screenshot. runSession is the common path: it takes filled-in options, runs one
 * HostSession and hands back its log. A scripted step that cannot be carried out is logged and the
 * session still returns 0, while a missing asset folder makes it return 1. The login tests also
 * start a game server process and pass the password through an environment variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/director/Application.h"
#include "engine/image/Image.h"
#include "engine/image/WdpCodec.h"
#include "host/program/HostSession.h"
#include "src/engine_ext/BitWriter.h"
#include "tests/integration/net/GameServerProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs a session with its log in a temporary file and returns the exit status and the log.
int runSession(const HostOptions& options, std::string& log) {
    std::FILE* out = std::tmpfile();
    // The session is a temporary destroyed at the end of this statement, so anything it writes
    // while closing down is in the file before the rewind.
    const int status = HostSession(options, out).run();
    std::rewind(out);
    log.clear();
    char buffer[4096];
    // fread returns 0 at the end, so a log larger than the buffer is collected in pieces: 10000
    // bytes arrive as 4096, 4096 and 1808.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), out)) > 0;) {
        log.append(buffer, n);
    }
    std::fclose(out);
    return status;
}

TEST(HostSessionTest, AnEmptyWorldLaunchesRunsItsFramesAndExits) {
    test_support::TempFolder folder{"host-session"};
    HostOptions options;
    options.assetsDir = folder / "assets";
    options.workDir = folder / "work/nested";  // made when missing
    options.frames = 4;
    options.width = 2560;
    options.height = 1440;
    options.heapFree = 100000;
    options.screenshotPath = folder / "last.png";
    // Only the asset folder is made here, because a session without one stops at once. The work
    // folder is left for the session to create.
    std::filesystem::create_directories(options.assetsDir);

    std::string log;
    EXPECT_EQ(runSession(options, log), 0);
    EXPECT_TRUE(std::filesystem::is_directory(options.workDir));
    EXPECT_NE(log.find("[frame    0] host   library load: interface version 0x10004"), std::string::npos) << log;
    EXPECT_NE(log.find("[frame    0] engine frame 2560x1440, design resolution 1280x720, policy 1"), std::string::npos)
        << log;
    EXPECT_NE(log.find("free 100000: low-end phone 0, low memory 1"), std::string::npos) << log;
    EXPECT_NE(log.find("[frame    3] engine GameApplication::ShowLoading: first scene pushed"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ran 4 frame(s)"), std::string::npos) << log;
    EXPECT_NE(log.find("scripts: 0 queued in all, 0 still waiting"), std::string::npos) << log;
    EXPECT_NE(log.find("drew 4 frame(s); last frame written to"), std::string::npos) << log;
    EXPECT_GT(std::filesystem::file_size(options.screenshotPath), 0u);
    EXPECT_NE(log.find("] host   exit"), std::string::npos) << log;
}

// A session on an empty world: no packs, no map table.
HostOptions emptyWorld(const test_support::TempFolder& folder, int frames) {
    HostOptions options;
    options.assetsDir = folder / "assets";
    options.workDir = folder / "work";
    options.frames = frames;
    std::filesystem::create_directories(options.assetsDir);
    return options;
}

TEST(HostSessionTest, LoginWithoutAPasswordAndAMapWithoutATableAreSkippedWithAReason) {
    test_support::TempFolder folder{"host-session"};
    HostOptions options = emptyWorld(folder, 6);
    options.loginAt = 4;
    options.loginServer = "127.0.0.1:1";
    options.loginUser = "ann";
    options.mapAt = 5;
    options.paths.push_back({fVector2(1, 2), fVector2(3, 4)});
    options.monsterAt = 5;
    options.monster = "monster/none";
    // A password already set in the environment of the test run would let the login go on, so the
    // variable is cleared first.
    unsetenv(HostOptions::kLoginPasswordVariable);

    std::string log;
    EXPECT_EQ(runSession(options, log), 0);
    EXPECT_NE(log.find("[frame    4] host   login: no password in BRAMBLE_LOGIN_PASSWORD; not logging in"),
              std::string::npos)
        << log;
    // The missing password has to stop the login before any connection is tried.
    EXPECT_EQ(log.find("connecting to the login service"), std::string::npos) << log;
    EXPECT_NE(log.find("[frame    5] host   world: the map table config/res/mapinfo.csv is missing or empty"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("world: path"), std::string::npos) << log;
    EXPECT_NE(log.find("login: did not get into the game: no password in BRAMBLE_LOGIN_PASSWORD"), std::string::npos)
        << log;
    EXPECT_NE(log.find("world: no map loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("[frame    5] host   monster: no sprite from the data monster/none"), std::string::npos) << log;
}

TEST(HostSessionTest, AMonsterPlaysIdleAndWalkInEachHue) {
    // Sprite data of one red 8x8 square standing on its bottom centre, with the ten animations the
    // monster driver plays; its picture in the ".wdp" form the client reads for ".png" names.
    test_support::TempFolder folder{"host-session"};
    HostOptions options = emptyWorld(folder, 6);
    options.width = 1280;
    options.height = 720;
    options.monsterAt = 4;  // once the first scene is up
    options.monster = "monster/cube";
    // Hue 0 leaves the red square as it is, and 120 degrees turns (255,0,0) into (0,255,0), so the
    // screenshot can be checked for exact channel values.
    options.monsterHues = {0, 120};
    options.screenshotPath = folder / "last.png";
    BitWriter data;
    // The sprite data is a plain run of values without field names, so the order and number of
    // these writes must match what the client reads.
    data.WriteString("cube"), data.WriteInt(1), data.WriteInt(0);
    data.WriteInt(1), data.WriteInt(1), data.WriteInt(0), data.WriteString("cube.png");
    data.WriteInt(1);
    for (int field : {1, 0, 0, 0, 8, 8}) data.WriteInt(field);
    data.WriteString("");
    data.WriteInt(1), data.WriteInt(1), data.WriteString(""), data.WriteInt(1);
    // -4 and -8 are half the width and the full height of the 8x8 square, which puts its bottom
    // centre at the origin.
    for (int field : {1, -4, -8, 0, 1}) data.WriteInt(field);
    // The count has to agree with the loops below: 2 kinds times directions 0 to 4 makes 10, named
    // idle_0 to walk_4.
    data.WriteInt(10);
    for (const char* kind : {"idle", "walk"}) {
        for (int direction = 0; direction <= 4; ++direction) {
            data.WriteInt(direction), data.WriteString(std::string(kind) + "_" + std::to_string(direction));
            data.WriteInt(1), data.WriteInt(0), data.WriteInt(0), data.WriteInt(1), data.WriteInt(1);
        }
    }
    const std::string dir = options.assetsDir + "/animations/monster/cube";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(test_support::writeFile(dir + "/cube.bsprite", data.GetBytes()));
    // The picture is first saved as an ordinary PNG under the .wdp name, then read back, scrambled
    // in memory and written over the same file.
    ASSERT_TRUE(engine::Image(8, 8, engine::Color4B(255, 0, 0, 255)).savePNG(dir + "/cube.wdp"));
    std::vector<unsigned char> picture = test_support::readFileBytes(dir + "/cube.wdp");
    engine::scrambleWdp(picture.data(), picture.size());
    ASSERT_TRUE(test_support::writeFile(dir + "/cube.wdp", picture));

    std::string log;
    EXPECT_EQ(runSession(options, log), 0);
    // 32 is 2 hues times 2 movements times 8 directions, although the sprite data holds only
    // directions 0 to 4.
    EXPECT_NE(log.find("[frame    4] host   monster: monster/cube shown 32 time(s) in 2 hue(s), 32 playing idle and "
                       "walk in eight directions"),
              std::string::npos)
        << log;
    // The first monster of each block: red unshifted, green turned by 120 degrees.
    engine::Image last;
    ASSERT_TRUE(last.loadPNG(options.screenshotPath));
    // Both points lie in row 549, one in each hue's block. They depend on the 1280x720 frame and
    // on where the monsters are placed, so a change to either moves them.
    const engine::Color4B plain = last.getPixel(145, 549), turned = last.getPixel(813, 549);
    EXPECT_EQ(plain.r, 255);
    EXPECT_EQ(plain.g, 0);
    EXPECT_EQ(turned.r, 0);
    EXPECT_EQ(turned.g, 255);
}

// A login that the game server turns down ends at the step it reached, with the reason, and the
// password never shows in the log.
struct RefusedLogin {
    const char* fault;  // the server's fault mode
    const char* stopped;
};

// GoogleTest finds this overload through the argument's namespace and prints the fault name
// instead of the raw bytes of the struct.
void PrintTo(const RefusedLogin& login, std::ostream* out) {
    *out << login.fault;
}

class HostSessionLoginTest : public ::testing::TestWithParam<RefusedLogin> {};

TEST_P(HostSessionLoginTest, ARefusedLoginStopsWithTheReason) {
    test_support::TempFolder folder{"host-session"};
    GameServerProcess server({"--fault", GetParam().fault});
    // Without a port there is nothing to connect to, so the test ends here, before the password
    // variable is set.
    ASSERT_NE(server.port(), 0);
    HostOptions options = emptyWorld(folder, 45);
    options.realTime = true;  // the server needs wall-clock time to answer
    options.loginAt = 5;
    options.loginServer = server.address();
    options.loginUser = "nobody";
    // The password travels in the environment, as parse refuses a --password option. The phrase is
    // distinctive enough for the log to be searched for it afterwards.
    setenv(HostOptions::kLoginPasswordVariable, "not the password", 1);

    std::string log;
    EXPECT_EQ(runSession(options, log), 0);
    // Cleared again so that later sessions in this process do not inherit it.
    unsetenv(HostOptions::kLoginPasswordVariable);
    EXPECT_NE(log.find("login: connecting to the login service at " + server.address()), std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().stopped), std::string::npos) << log;
    EXPECT_NE(log.find("login: did not get into the game"), std::string::npos) << log;
    EXPECT_EQ(log.find("gate accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find("not the password"), std::string::npos) << log;
}

// The modes end at two different steps: "refuse" fails while connecting, whereas "none" and
// "mid-frame" get as far as waiting for the reply. With "none" the server works normally and turns
// down the user name or password itself.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HostSessionLoginTest,
    ::testing::Values(
        RefusedLogin{"none",
                     "login: stopped while waiting for the login reply: the login service refused the user name or "
                     "password (result 2)"},
        RefusedLogin{"refuse", "login: stopped while connecting to the login service: cannot connect to 127.0.0.1:"},
        RefusedLogin{"mid-frame", "login: stopped while waiting for the login reply: the connection closed"}),
    [](const ::testing::TestParamInfo<RefusedLogin>& info) {
        // GoogleTest does not accept hyphens in these names, so "mid-frame" becomes "midframe".
        std::string name = info.param.fault;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

TEST(HostSessionTest, AMissingAssetFolderStopsBeforeTheLibraryLoads) {
    test_support::TempFolder folder{"host-session"};
    HostOptions options;
    options.assetsDir = folder / "absent";
    options.workDir = folder / "work-unused";
    std::string log;
    EXPECT_EQ(runSession(options, log), 1);
    EXPECT_NE(log.find("no asset folder"), std::string::npos) << log;
    // The folder check has to come before the library load, so that a refused start leaves no
    // Application behind for other tests.
    EXPECT_EQ(log.find("library load"), std::string::npos) << log;
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

}  // namespace
