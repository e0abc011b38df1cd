#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/Runtime.h"
#include "src/net/ScriptReplyRewriter.h"
#include "tests/integration/net/GameServerProcess.h"
#include "tests/net/ClientMgrHarness.h"

namespace {

// Two runtimes one after the other in one process, each with its own connection manager and
// worker: the second connects, registers and is answered just as the first was.
TEST(RuntimeRestartTest, EachRuntimeInTurnHasAWorkingConnection) {
    GameServerProcess server;
    ASSERT_NE(server.port(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Runtime runtime;
        ClientMgrHarness harness;

        harness.mgr().Connect(server.address().c_str());
        ASSERT_TRUE(harness.tickUntil(1));
        EXPECT_EQ(harness.received[0].opcode, ClientMgr::OPCODE_CONNECTED);
        EXPECT_EQ(harness.received[0].data, std::string("\x01\x01", 2));
        harness.mgr().SendRegisterPacket(("player" + std::to_string(round)).c_str(), "pass word");
        ASSERT_TRUE(harness.tickUntil(2));
        EXPECT_EQ(harness.received[1].opcode, kScriptRegisterAck);
    }
}

}  // namespace
