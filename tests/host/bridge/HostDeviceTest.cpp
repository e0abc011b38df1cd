/*
 * Checks that the game's platform queries are answered from the settings of a living HostDevice.
 * The tests change a setting and ask again through GamePlatformMgr, HostBridge or Application, so
 * a cached answer would fail. Once the device is destroyed, its bridge methods are gone and the
 * queries give their fallback values.
 */
#include <gtest/gtest.h>

#include "engine/director/Application.h"
#include "host/bridge/HostDevice.h"
#include "src/platform/GamePlatformMgr.h"
#include "src/platform/HostBridge.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using HostDeviceTest = RuntimeFixture;

const char* kHelper = "org/platformInterface/PlatformHelper";

TEST_F(HostDeviceTest, AnswersFollowTheSettingsAtEachCall) {
    HostBridge& bridge = *HostBridge::getInstance();
    HostDevice device;
    device.settings.nativeHeapSize = 524288;
    // The value is 2^32 + 1 while the expected answer is 1: only the low 32 bits of the 64-bit
    // setting come through the query.
    device.settings.nativeHeapFreeSize = 0x100000001LL;
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapSize(), 524288);
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapFreeSize(), 1);
    device.settings.nativeHeapSize = 81919;
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapSize(), 81919);

    device.settings.phoneModel = "bench rig";
    device.settings.networkType = 3;
    EXPECT_EQ(bridge.callText(kHelper, "getPhoneModel", "()Ljava/lang/String;"), "bench rig");
    EXPECT_EQ(bridge.callText(kHelper, "getPlatformName", "()Ljava/lang/String;"), "");
    EXPECT_EQ(bridge.callInt(kHelper, "checkNetworkType", "()I"), 3);

    EXPECT_EQ(engine::Application::getCurrentLanguage(), engine::LanguageType::ENGLISH);
    device.settings.language = 1;
    EXPECT_EQ(engine::Application::getCurrentLanguage(), engine::LanguageType::CHINESE);
}

TEST_F(HostDeviceTest, AnswersAreWithdrawnWithTheDevice) {
    HostBridge& bridge = *HostBridge::getInstance();
    {
        HostDevice device;
        EXPECT_TRUE(bridge.hasMethod(kHelper, "getNativeHeapFreeSize", "()J"));
    }
    EXPECT_FALSE(bridge.hasMethod(kHelper, "getNativeHeapFreeSize", "()J"));
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapFreeSize(), 0);
    {
        // Language 1 reads as CHINESE while a device lives; the ENGLISH expected after the block
        // shows that the setting does not outlast it.
        HostDevice device;
        device.settings.language = 1;
    }
    EXPECT_EQ(engine::Application::getCurrentLanguage(), engine::LanguageType::ENGLISH);
}

}  // namespace
