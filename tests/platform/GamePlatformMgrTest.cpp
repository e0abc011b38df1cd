/*
 * Checks that the heap getters of GamePlatformMgr pass through HostBridge to a helper method and
 * return its 64-bit answer as a 32-bit number. Each test registers the answers it needs, calls the
 * getters and, where it matters, inspects the calls the bridge recorded.
 */
#include <gtest/gtest.h>

#include "src/platform/GamePlatformMgr.h"
#include "src/platform/HostBridge.h"
#include "tests/support/RuntimeFixture.h"

namespace {

const char* kHelper = "org/platformInterface/PlatformHelper";

class GamePlatformMgrTest : public RuntimeFixture {
protected:
    // This is the shared bridge that the manager itself calls. The exact call counts below need it
    // to hold no calls from an earlier test.
    HostBridge& bridge = *HostBridge::getInstance();
};

TEST_F(GamePlatformMgrTest, HeapFiguresAskThePlatformHelperForLongs) {
    // The three answers differ, so a getter that asked for the wrong method would be noticed.
    bridge.registerValue(kHelper, "getNativeHeapSize", "()J", HostValue::ofLong(1023999));
    bridge.registerValue(kHelper, "getNativeHeapFreeSize", "()J", HostValue::ofLong(511999));
    bridge.registerValue(kHelper, "getNativeHeapAllocatedSize", "()J", HostValue::ofLong(7));
    GamePlatformMgr* mgr = GamePlatformMgr::shared();
    EXPECT_EQ(mgr, GamePlatformMgr::shared());
    EXPECT_EQ(mgr->getNativeHeapSize(), 1023999);
    EXPECT_EQ(mgr->getNativeHeapFreeSize(), 511999);
    EXPECT_EQ(mgr->getNativeHeapAllocatedSize(), 7);

    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const HostCall& call : calls) {
        EXPECT_EQ(call.className, kHelper);
        EXPECT_EQ(call.signature, "()J");
        EXPECT_TRUE(call.args.empty());
        EXPECT_FALSE(call.missing);
    }
}

// Only the low 32 bits survive and are read as signed: 0x100000005 gives 5, and 0xFFFFFFFF gives
// -1.
TEST_F(GamePlatformMgrTest, LongAnswersAreCutToTheirLowWord) {
    struct Case {
        int64_t answer;
        int32_t expected;
    } cases[] = {
        {0x100000005LL, 5}, {0xFFFFFFFFLL, -1}, {0x80000000LL, INT32_MIN}, {-2, -2}, {0x7FFFFFFF, INT32_MAX},
    };
    for (const Case& c : cases) {
        bridge.registerValue(kHelper, "getNativeHeapSize", "()J", HostValue::ofLong(c.answer));
        EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapSize(), c.expected) << c.answer;
    }
}

// A call without a registered answer is still recorded, marked as missing.
TEST_F(GamePlatformMgrTest, MissingHelperMethodsGiveZero) {
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapSize(), 0);
    EXPECT_EQ(GamePlatformMgr::shared()->getNativeHeapFreeSize(), 0);
    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].missing);
    EXPECT_EQ(calls[1].method, "getNativeHeapFreeSize");
}

}  // namespace
