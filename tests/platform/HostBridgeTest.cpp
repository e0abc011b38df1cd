#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/platform/HostBridge.h"

namespace {

const char* kHelper = "org/platformInterface/PlatformHelper";

// The bridge on its own: a fresh one per test, no runtime around it.
class HostBridgeTest : public ::testing::Test {
protected:
    HostBridge bridge;
};

TEST_F(HostBridgeTest, MissingMethodsGiveNeutralAnswersAndAreRecordedAsMissing) {
    bridge.callVoid(kHelper, "pause", "()V");
    EXPECT_EQ(bridge.callInt(kHelper, "getLoginStatus", "()I"), 0);
    EXPECT_EQ(bridge.callLong(kHelper, "getNativeHeapSize", "()J"), 0);
    EXPECT_FALSE(bridge.callBool(kHelper, "isLogined", "()Z"));
    EXPECT_EQ(bridge.callText(kHelper, "getSessionId", "()Ljava/lang/String;"), "");

    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 5u);
    // In the same order as the calls above, since the record keeps call order.
    const char* methods[] = {"pause", "getLoginStatus", "getNativeHeapSize", "isLogined", "getSessionId"};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].method, methods[i]);
        EXPECT_EQ(calls[i].className, kHelper);
        EXPECT_TRUE(calls[i].missing);
    }
}

TEST_F(HostBridgeTest, AnswersAreKeyedByClassMethodAndSignature) {
    // The value needs more than 32 bits, so it also shows that callLong does not shorten its
    // answer.
    bridge.registerValue(kHelper, "getNativeHeapSize", "()J", HostValue::ofLong(0x1234567890LL));
    bridge.registerValue(kHelper, "getLoginStatus", "()I", HostValue::ofInt(-7));
    bridge.registerValue(kHelper, "isLogined", "()Z", HostValue::ofBool(true));
    bridge.registerValue(kHelper, "getPhoneModel", "()Ljava/lang/String;", HostValue::ofText("desk"));

    EXPECT_EQ(bridge.callLong(kHelper, "getNativeHeapSize", "()J"), 0x1234567890LL);
    EXPECT_EQ(bridge.callInt(kHelper, "getLoginStatus", "()I"), -7);
    EXPECT_TRUE(bridge.callBool(kHelper, "isLogined", "()Z"));
    EXPECT_EQ(bridge.callText(kHelper, "getPhoneModel", "()Ljava/lang/String;"), "desk");

    // Same method name under another signature or another class is a different method.
    EXPECT_EQ(bridge.callInt(kHelper, "getNativeHeapSize", "()I"), 0);
    EXPECT_EQ(bridge.callLong("org/userDefinedInterface/UserDefinedHelper", "getNativeHeapSize", "()J"), 0);
    EXPECT_TRUE(bridge.hasMethod(kHelper, "getNativeHeapSize", "()J"));
    EXPECT_FALSE(bridge.hasMethod(kHelper, "getNativeHeapSize", "()I"));

    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_FALSE(calls[0].missing);
    // Indexes 4 and 5 are the two calls with a changed signature or class. The hasMethod queries
    // are not recorded, so the total stays at six.
    EXPECT_TRUE(calls[4].missing);
    EXPECT_TRUE(calls[5].missing);
}

TEST_F(HostBridgeTest, ArgumentsReachTheAnswerAndAreRecorded) {
    std::vector<HostValue> seen;
    // The answer is computed at call time from the arguments, 41 + 1 = 42, and the captured vector
    // keeps them for the checks below.
    bridge.registerMethod(kHelper, "enterPlatform", "(I)I", [&](const std::vector<HostValue>& args) {
        seen = args;
        return HostValue::ofInt(static_cast<int32_t>(args.at(0).number) + 1);
    });
    EXPECT_EQ(bridge.callInt(kHelper, "enterPlatform", "(I)I", {HostValue::ofInt(41)}), 42);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], HostValue::ofInt(41));

    // No answer is registered for this method, yet its arguments are recorded in full, including
    // the empty text.
    bridge.callVoid(kHelper, "setAccountInfo", "(Ljava/lang/String;Ljava/lang/String;)V",
                    {HostValue::ofText("a"), HostValue::ofText("")});
    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_EQ(calls[1].args.size(), 2u);
    EXPECT_EQ(calls[1].args[0], HostValue::ofText("a"));
    EXPECT_EQ(calls[1].args[1], HostValue::ofText(""));
    EXPECT_TRUE(calls[1].missing);
}

// Kinds are not converted: the text "600000" is not parsed, and a long of 5 is refused by callInt
// although it would fit. Each mismatch adds one log line, and the first is checked for the method
// name and signature.
TEST_F(HostBridgeTest, AnswerOfTheWrongKindCountsAsNeutralAndIsLogged) {
    engine::LogRecorder log;
    bridge.registerValue(kHelper, "getNativeHeapSize", "()J", HostValue::ofText("600000"));
    EXPECT_EQ(bridge.callLong(kHelper, "getNativeHeapSize", "()J"), 0);
    bridge.registerValue(kHelper, "checkNetworkType", "()I", HostValue::ofLong(5));
    EXPECT_EQ(bridge.callInt(kHelper, "checkNetworkType", "()I"), 0);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("getNativeHeapSize ()J"), std::string::npos);
}

// The nested call runs while the outer one is still in progress, so the bridge must allow
// re-entry. The record lists the outer call first.
TEST_F(HostBridgeTest, AnAnswerMayCallBackIntoTheBridge) {
    bridge.registerValue(kHelper, "getPlatformName", "()Ljava/lang/String;", HostValue::ofText("desk"));
    bridge.registerMethod(kHelper, "guestLogin", "()V", [&](const std::vector<HostValue>&) {
        bridge.callText(kHelper, "getPlatformName", "()Ljava/lang/String;");
        return HostValue::none();
    });
    bridge.callVoid(kHelper, "guestLogin", "()V");
    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "guestLogin");
    EXPECT_EQ(calls[1].method, "getPlatformName");
}

// Registering the same key again replaces the answer. After it is withdrawn, the method counts as
// missing, as if it had never been registered.
TEST_F(HostBridgeTest, ReplacingAndWithdrawingAnswers) {
    bridge.registerValue(kHelper, "getLoginStatus", "()I", HostValue::ofInt(1));
    bridge.registerValue(kHelper, "getLoginStatus", "()I", HostValue::ofInt(2));
    EXPECT_EQ(bridge.callInt(kHelper, "getLoginStatus", "()I"), 2);
    bridge.unregisterMethod(kHelper, "getLoginStatus", "()I");
    EXPECT_EQ(bridge.callInt(kHelper, "getLoginStatus", "()I"), 0);
    EXPECT_TRUE(bridge.calls().back().missing);
}

}  // namespace
