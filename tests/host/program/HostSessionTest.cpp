#include "host/program/HostSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/director/Application.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs a session with its log in a temporary file and returns the exit status and the log.
int runSession(const HostOptions& options, std::string& log) {
    std::FILE* out = std::tmpfile();
    const int status = HostSession(options, out).run();
    std::rewind(out);
    log.clear();
    char buffer[4096];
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

TEST(HostSessionTest, AMissingAssetFolderStopsBeforeTheLibraryLoads) {
    test_support::TempFolder folder{"host-session"};
    HostOptions options;
    options.assetsDir = folder / "absent";
    options.workDir = folder / "work-unused";
    std::string log;
    EXPECT_EQ(runSession(options, log), 1);
    EXPECT_NE(log.find("no asset folder"), std::string::npos) << log;
    EXPECT_EQ(log.find("library load"), std::string::npos) << log;
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

}  // namespace
