/*
 * Checks the life of one Runtime object from outside, through the log lines it leaves and the
 * global accessors that reach its services. Constructing it starts the services in a fixed order,
 * and leaving its scope stops them in reverse. The tests therefore wrap it in an inner block and
 * examine the result after the closing brace. While it lives, the accessors return its members;
 * afterwards they return null and log a line. Two runtimes are created one after the other, never
 * overlapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "src/app/GameApplication.h"
#include "src/app/Runtime.h"
#include "src/common/ThreadPool.h"
#include "src/engine_ext/HueArmatureDataManager.h"
#include "src/net/ClientMgr.h"
#include "src/platform/HostBridge.h"
#include "src/script/LuaPack.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/update/AutoUpdateMgr.h"
#include "src/world/CurrentMap.h"
#include "src/world/MapInfo.h"

namespace {

// The service names of the log lines that start with `prefix`, in order.
std::vector<std::string> servicesLogged(const engine::LogRecorder& log, const std::string& prefix) {
    // The prefix is cut off, so "runtime: started director" yields "director". Lines with other
    // beginnings are skipped, which lets the tests ignore whatever else is logged.
    std::vector<std::string> names;
    for (const std::string& line : log.lines()) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(line.substr(prefix.size()));
        }
    }
    return names;
}

TEST(RuntimeTest, StartsInItsOrderAndStopsInReverse) {
    // Declared outside the block so that it outlives the runtime and also records the stopping
    // lines written while the runtime is destroyed.
    engine::LogRecorder log;
    {
        Runtime runtime;
        EXPECT_EQ(Runtime::Current(), &runtime);
    }
    // The single list of expected names. The stop order is derived from it below, so a new service
    // has to be added here once, at its start position.
    const std::vector<std::string> order = {
        "process flags",        "file layer",      "file utilities",  "file source seat",      "platform bridge",
        "notification centre",  "script engine",   "script pack",     "key-value store",       "texture cache",
        "sprite frame cache",   "animation cache", "font cache",      "armature data manager", "sprite data manager",
        "scene reader",         "audio engine",    "UI helper",       "UI action manager",     "director",
        "armature hue loading", "thread pool",     "network manager", "update manager",        "actor registry",
        "current map"};
    EXPECT_EQ(servicesLogged(log, "runtime: started "), order);
    const std::vector<std::string> reversed(order.rbegin(), order.rend());
    EXPECT_EQ(servicesLogged(log, "runtime: stopping "), reversed);
    EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST(RuntimeTest, AccessorsReachTheLiveServicesAndGiveNullWithALogLineAfterShutDown) {
    MapInfo map;
    {
        Runtime runtime;
        EXPECT_EQ(ClientMgr::sharedClientMgr(), runtime.clientMgr);
        EXPECT_EQ(AutoUpdateMgr::sharedAutoUpdateMgr(), runtime.autoUpdateMgr);
        EXPECT_EQ(HostBridge::getInstance(), runtime.hostBridge);
        EXPECT_EQ(ThreadPool(), runtime.threadPool);
        EXPECT_EQ(LuaPack::shared(), runtime.luaPack);
        EXPECT_EQ(HueArmatureDataManager::getInstance(), runtime.hueArmatureDataManager);
        // The comparisons above would also pass if both sides were null, so this loop rules that
        // out. The pack list is checked for the first time here.
        for (void* service :
             std::vector<void*>{runtime.clientMgr, runtime.autoUpdateMgr, runtime.hostBridge, runtime.threadPool,
                                runtime.luaPack, CCf_GetPackList(), runtime.hueArmatureDataManager}) {
            EXPECT_NE(service, nullptr);
        }
        EXPECT_EQ(CurrentMap::Get(), nullptr);
        CurrentMap::Set(&map);
        EXPECT_EQ(CurrentMap::Get(), &map);
    }

    // Created after the runtime is gone, so the counts below cover only the calls made from here
    // on.
    engine::LogRecorder log;
    EXPECT_EQ(ClientMgr::sharedClientMgr(), nullptr);
    EXPECT_EQ(AutoUpdateMgr::sharedAutoUpdateMgr(), nullptr);
    EXPECT_EQ(HostBridge::getInstance(), nullptr);
    EXPECT_EQ(ThreadPool(), nullptr);
    EXPECT_EQ(LuaPack::shared(), nullptr);
    EXPECT_EQ(CCf_GetPackList(), nullptr);
    EXPECT_EQ(HueArmatureDataManager::getInstance(), nullptr);
    // With no runtime, Set keeps nothing: the Get that follows still returns null, and both calls
    // leave their own log line.
    CurrentMap::Set(&map);
    EXPECT_EQ(CurrentMap::Get(), nullptr);
    for (const char* accessor : {"ClientMgr::sharedClientMgr", "AutoUpdateMgr::sharedAutoUpdateMgr",
                                 "HostBridge::getInstance", "ThreadPool", "LuaPack::shared", "CCf_GetPackList",
                                 "CurrentMap::Set", "CurrentMap::Get", "HueArmatureDataManager::getInstance"}) {
        // Exactly one line is expected because each accessor is called once after the recorder was
        // created. A further call above would make the count 2.
        EXPECT_EQ(log.count(std::string(accessor) + ": no runtime is running"), 1u) << accessor;
    }
}

// A second runtime in the same process starts from scratch: fresh services, nothing carried over.
TEST(RuntimeTest, ASecondRuntimeStartsAfresh) {
    {
        Runtime first;
        // State is left in several services on purpose, and the checks on the second runtime look
        // for traces of it.
        HostBridge::getInstance()->registerValue("Cls", "m", "()I", HostValue::ofInt(7));
        EXPECT_EQ(HostBridge::getInstance()->callInt("Cls", "m", "()I"), 7);
        engine::FileUtils::getInstance()->addWorkPath("/first/work");
        engine::Director::getInstance()->setAnimationInterval(1.0 / 10);
        AutoUpdateMgr::GIsStartLoading = true;
    }
    Runtime second;
    EXPECT_FALSE(HostBridge::getInstance()->hasMethod("Cls", "m", "()I"));
    EXPECT_TRUE(HostBridge::getInstance()->calls().empty());
    EXPECT_EQ(engine::FileUtils::getInstance()->getMostPriorityWorkPaths(), "");
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 0u);
    // The flag belongs to the class and not to a service object, so a new object alone would not
    // clear it.
    EXPECT_FALSE(AutoUpdateMgr::GIsStartLoading);
    EXPECT_EQ(ClientMgr::sharedClientMgr()->getThreadState(), ThreadBase::STATE_CREATED);
}

// The application given to the runtime is released before the first service stops.
TEST(RuntimeTest, TheAdoptedApplicationGoesFirst) {
    engine::LogRecorder log;
    {
        Runtime runtime;
        runtime.AdoptApplication(new GameApplication());
        EXPECT_NE(engine::Application::getInstance(), nullptr);
        // Drops the lines from starting up, so that index 0 below is the first line of the
        // shutdown.
        log.clear();
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    const std::vector<std::string> lines = log.lines();
    // Has to be an ASSERT, since reading the two entries below would be out of range if the test
    // went on with fewer lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "runtime: releasing the application");
    // The current map is the last service to start and so the first to stop.
    EXPECT_EQ(lines[1], "runtime: stopping current map");
}

}  // namespace
