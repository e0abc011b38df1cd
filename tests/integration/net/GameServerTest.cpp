/*
 * Drives the real client manager against the reference game server in a child process. Each test
 * starts a server, sometimes with a fault mode, sends requests through the harness and ticks it
 * until the handler has received the expected events. Some tests also read the record file in
 * which the server notes what it decoded, which shows the sending side independently of the
 * replies. Most helpers rely on the handler's list of received packets, so the order of sends and
 * ticks matters throughout.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "client_cmd_id.pb.h"
#include "engine/files/FileUtils.h"
#include "src/net/ScriptReplyRewriter.h"
#include "tests/integration/net/GameServerProcess.h"
#include "tests/net/ClientMgrHarness.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// Message ids with a special meaning to the server: the first asks for a burst of packets, the
// count given as text, and the second has the server send the message data as a frame of its own.
const double kBroadcastId = 900;
const double kRawFrameId = 901;

// A received packet opened for reading with the packet readers, as a script reads it.
WorldPacket opened(const ReceivedPacket& received) {
    WorldPacket packet(received.opcode, received.data.size());
    // Fields must then be read in the order they were written, with the matching reader for each;
    // nothing in the packet names them.
    packet.append(received.data.data(), received.data.size());
    return packet;
}

namespace cmd_id = pb::client::cmd_id;

// The server's record of what it decoded, one JSON object a line, filtered by opcode.
std::vector<std::string> recordedLines(const std::string& path, int opcode) {
    std::vector<std::string> found;
    std::istringstream lines(test_support::readFile(path));
    // The closing comma keeps opcode 1 from matching 16 or 100. The key also depends on the exact
    // spacing the server writes.
    const std::string key = "\"opcode\": " + std::to_string(opcode) + ",";
    for (std::string line; std::getline(lines, line);)
        if (line.find(key) != std::string::npos) found.push_back(line);
    return found;
}

class GameServerTest : public RuntimeFixture {
protected:
    // Starts a server with the given extra arguments, recording what it decoded.
    void startServer(std::vector<std::string> args = {}) {
        // The record file is added for every server, so tests pass only the arguments special to
        // them.
        args.push_back("--record");
        args.push_back(recordPath);
        // The new server is started before the old one is destroyed, so two may run side by side
        // for a moment, which works because each gets its own port.
        server.reset(new GameServerProcess(args));
        ASSERT_NE(server->port(), 0);
    }
    // Connects and expects the 10000 event to say connected.
    void connect() {
        harness.mgr().Connect(server->address().c_str());
        // A failed assert in this and the other void helpers leaves only the helper; the test
        // itself carries on with its next line.
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, ClientMgr::OPCODE_CONNECTED);
        ASSERT_EQ(last().data, std::string("\x01\x01", 2));
    }
    // Ticks until one more packet reached the handler.
    bool nextPacket(int timeoutMs = 5000) { return harness.tickUntil(harness.received.size() + 1, timeoutMs); }
    // Needs at least one received packet, so use it only after a wait has succeeded.
    const ReceivedPacket& last() const { return harness.received.back(); }

    // Register, log in, enter the game, create a role and select it; the tunnel is open after.
    void loginToGame() {
        connect();
        harness.mgr().SendRegisterPacket("ann", "pass word");
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptRegisterAck);
        harness.mgr().SendLoginPacket("ann", "pass word");
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptLoginAck);
        WorldPacket ack = opened(last());
        // The reply reads as result, user id, name, number of gates, then the gate's host and
        // port.
        ASSERT_EQ(ack.ReadUInt(), 1u);
        userId = ack.ReadString();
        EXPECT_EQ(ack.ReadString(), "ann");
        ASSERT_EQ(ack.ReadUInt(), 1u);
        const std::string host = ack.ReadString();
        const uint32_t port = ack.ReadUInt();
        // Reader and writer positions being equal shows that the reply holds nothing beyond the
        // fields read.
        EXPECT_EQ(ack.rPos(), ack.wPos());

        // The scripts move to the gate the login reply named.
        harness.mgr().Close();
        // Closing gives an event of its own, which must be taken here or the next wait would
        // return it in place of the connected event.
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, ClientMgr::OPCODE_CLOSED);
        harness.mgr().Connect((host + ":" + std::to_string(port)).c_str());
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().data, std::string("\x01\x01", 2));

        harness.mgr().SendEnterGamePacket();
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptAuthAck);
        ASSERT_EQ(opened(last()).ReadUInt(), 1u);
        // The role list comes right after the auth reply without a further request. It is empty
        // because the account is new.
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptRoleList);
        ASSERT_EQ(opened(last()).ReadUShort(), 0u);

        harness.mgr().SendCreateRole("hero", 2, 7);
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptCreateRoleResult);
        WorldPacket created = opened(last());
        ASSERT_TRUE(created.ReadBool());
        roleId = created.ReadUInt();
        // Creating a role brings two packets, the result and then a fresh list that now holds the
        // role.
        ASSERT_TRUE(nextPacket());
        ASSERT_EQ(last().opcode, kScriptRoleList);
        WorldPacket roles = opened(last());
        ASSERT_EQ(roles.ReadUShort(), 1u);
        EXPECT_EQ(roles.ReadUInt(), roleId);
        EXPECT_EQ(roles.ReadString(), "hero");
        EXPECT_EQ(roles.ReadUInt(), 2u);
        EXPECT_FALSE(roles.ReadBool());

        // No reply is awaited here. The messages a test sends next follow on the same connection.
        harness.mgr().SendSelRole(roleId);
    }

    // Sends a script message and returns the echo as the handler saw it.
    ReceivedPacket echo(double id, const std::string& data) {
        harness.mgr().SendPacketForLua(id, data.data(), data.size());
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(nextPacket());
        return last();
    }

    test_support::TempFolder folder{"net-game"};  // declared first, so it goes after the server stopped
    const std::string recordPath = folder / "record.jsonl";
    std::unique_ptr<GameServerProcess> server;
    // Members are destroyed in reverse order, so the client side goes first, then the server, then
    // the folder.
    ClientMgrHarness harness;
    std::string userId;
    uint32_t roleId = 0;
};

TEST_F(GameServerTest, RefusedConnectionReportsFalseFalseAndNoClose) {
    startServer({"--fault", "refuse"});
    harness.mgr().Connect(server->address().c_str());
    ASSERT_TRUE(nextPacket());
    EXPECT_EQ(last().opcode, ClientMgr::OPCODE_CONNECTED);
    // Without the explicit length the two zero bytes would make an empty string.
    EXPECT_EQ(last().data, std::string("\x00\x00", 2));
    // Keeps ticking after the refusal so that a closed event, if one followed, would show up in
    // the count.
    harness.tickFor(200);
    EXPECT_EQ(harness.received.size(), 1u);
}

TEST_F(GameServerTest, FullLoginAndTheScriptTunnel) {
    const std::string root = folder / "key";
    // Put in place before the login: the text of this file must turn up later as the session
    // public key in the server's record.
    test_support::writeFile(root + "/config/public_key.pem", "PUBLIC KEY TEXT");
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);
    harness.mgr().setServerNameSource([] { return std::string("north-1"); });
    startServer();
    loginToGame();
    test_support::removeTree(root);

    const ReceivedPacket plain = echo(5, std::string("a\0b", 3));
    EXPECT_EQ(plain.opcode, 5);
    EXPECT_EQ(opened(plain).ReadBinaryEx(), std::string("a\0b", 3));
    EXPECT_EQ(echo(1999, "x").opcode, 1999);
    EXPECT_EQ(echo(2000, "y").opcode, 2000);
    // The opcode of a received packet has 16 bits, so 70000 comes back as 70000 - 65536 = 4464.
    EXPECT_EQ(echo(70000, "z").opcode, 4464);

    // Frames the handler never sees: an unknown opcode, then an echo that does arrive.
    const std::string unknown("\x00\x14\x08\x01", 4);  // opcode 20, a kick notice
    harness.mgr().SendPacketForLua(kRawFrameId, unknown.data(), unknown.size());
    // Only one packet is awaited. Had the unknown frame reached the handler, it would be the one
    // returned here and the opcode would be 20, not 6.
    EXPECT_EQ(echo(6, "after").opcode, 6);

    // What the server decoded with its own runtime.
    std::vector<std::string> lines = recordedLines(recordPath, cmd_id::MSG_TYPE_LOGIN_REQ);
    ASSERT_EQ(lines.size(), 1u);
    // "pass word" has nine characters. The record keeps the length, and the last check of this
    // test makes sure the password itself is nowhere in the file.
    EXPECT_NE(lines[0].find("\"password_length\": 9"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"session_public_key\": \"PUBLIC KEY TEXT\""), std::string::npos) << lines[0];
    lines = recordedLines(recordPath, cmd_id::MSG_TYPE_AUTH_REQ);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"server_name\": \"bm9ydGgtMQ==\""), std::string::npos) << lines[0];  // "north-1"
    EXPECT_NE(lines[0].find("\"user_id\": \"" + userId + "\""), std::string::npos) << lines[0];
    lines = recordedLines(recordPath, cmd_id::MSG_TYPE_CREATE_ROLE_REQUEST);
    ASSERT_EQ(lines.size(), 1u);
    // The keys stand in alphabetical order and the closing brace is part of the text, so the match
    // also shows that no key follows role_type.
    EXPECT_NE(lines[0].find("\"role_career\": 2, \"role_name\": \"hero\", \"role_sex\": 2, \"role_type\": 2}"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(recordedLines(recordPath, cmd_id::MSG_TYPE_SELECT_ROLE).size(), 1u);
    // The four are ids 5, 1999, 901 and 6. Ids 2000 and 70000 took the other opcode, which puts
    // the boundary between 1999 and 2000.
    EXPECT_EQ(recordedLines(recordPath, cmd_id::MSG_TYPE_LUA_MESSAGE_TO_GAME_SERVER).size(), 4u);
    lines = recordedLines(recordPath, cmd_id::MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"message_id\": 2000"), std::string::npos);
    // The message itself carries the full id; only the opcode of the returned event is cut to 16
    // bits.
    EXPECT_NE(lines[1].find("\"message_id\": 70000"), std::string::npos);
    EXPECT_EQ(test_support::readFile(recordPath).find("pass word"), std::string::npos);
}

TEST_F(GameServerTest, BroadcastBurstTakesOneFramePerPacket) {
    startServer();
    loginToGame();
    harness.mgr().SendPacketForLua(kBroadcastId, "5", 1);
    // All five must be waiting before the first tick; otherwise a gap between frames could come
    // from the network rather than from the queue.
    ASSERT_TRUE(harness.waitUntilQueued(5));
    const size_t first = harness.received.size();
    const size_t before = harness.frames;
    ASSERT_TRUE(harness.tickUntil(first + 5, 1000));
    for (size_t i = 0; i < 5; ++i) {
        const ReceivedPacket& packet = harness.received[first + i];
        EXPECT_EQ(packet.opcode, 900);
        EXPECT_EQ(opened(packet).ReadString(), std::to_string(i));
        // One packet a frame: with 40 frames counted before, the packets arrive in frames 41 to
        // 45.
        EXPECT_EQ(packet.frame, before + 1 + i);
    }
}

TEST_F(GameServerTest, FailedLoginLeavesTheEmptyCertificateForEnterGame) {
    startServer();
    connect();
    harness.mgr().SendLoginPacket("nobody", "wrong");
    ASSERT_TRUE(nextPacket());
    ASSERT_EQ(last().opcode, kScriptLoginAck);
    // The result 2 as four bytes, lowest first, and nothing after it: a failed login names no user
    // and no gate.
    EXPECT_EQ(last().data, std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(harness.mgr().GetMyAuthSession().ByteSizeLong(), 0u);

    // Entering the game is still sent after the failed login; it is the server that turns it down,
    // and its record shows the empty certificate.
    harness.mgr().SendEnterGamePacket();
    ASSERT_TRUE(nextPacket());
    EXPECT_EQ(last().opcode, kScriptAuthAck);
    EXPECT_EQ(opened(last()).ReadUInt(), uint32_t(c_auth_ack_msg::RESULT_SESSION_CERT_SIGNATURE_UNVERIFIED));
    const std::vector<std::string> lines = recordedLines(recordPath, cmd_id::MSG_TYPE_AUTH_REQ);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"complete\": false"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"session_cert\": {}"), std::string::npos) << lines[0];
}

TEST_F(GameServerTest, ExpiredCertificateIsRefusedByTheGate) {
    startServer({"--cert-timeout", "0"});
    connect();
    harness.mgr().SendRegisterPacket("bo", "pw");
    harness.mgr().SendLoginPacket("bo", "pw");
    // Three events: connected, the register reply and the login reply, so the last one is the
    // login's.
    ASSERT_TRUE(harness.tickUntil(3));
    ASSERT_EQ(opened(last()).ReadUInt(), 1u);
    // The client does hold a signed certificate, which sets this refusal apart from the empty one
    // in the failed login test.
    EXPECT_GT(harness.mgr().GetMyAuthSession().signature().size(), 0u);
    harness.mgr().SendEnterGamePacket();
    ASSERT_TRUE(nextPacket());
    EXPECT_EQ(last().opcode, kScriptAuthAck);
    EXPECT_EQ(opened(last()).ReadUInt(), 2u);
}

TEST_F(GameServerTest, RegisteringATakenNameFails) {
    startServer();
    connect();
    harness.mgr().SendRegisterPacket("cy", "pw");
    harness.mgr().SendRegisterPacket("cy", "other");
    ASSERT_TRUE(harness.tickUntil(3));
    // Index 0 is the connected event, so 1 and 2 are the replies to the two requests, in sending
    // order.
    EXPECT_EQ(opened(harness.received[1]).ReadUInt(), 1u);
    EXPECT_EQ(opened(harness.received[2]).ReadUInt(), 2u);
}

// Each fault mode answers a register request in its own broken way.
TEST_F(GameServerTest, FaultModesEndInTheirEvents) {
    const struct {
        const char* fault;
        uint16_t opcode;  // the event after the register request; 0: nothing within the wait
    } cases[] = {
        {"drip", kScriptRegisterAck},
        {"mid-frame", ClientMgr::OPCODE_CLOSED},
        {"bad-length", ClientMgr::OPCODE_CLOSED},
        {"silent", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        startServer({"--fault", c.fault});
        // Drops the events of the previous round, so that the counts below start from this
        // connection.
        harness.received.clear();
        connect();
        harness.mgr().SendRegisterPacket("dee", "pw");
        // In the silent case the wait always runs to its end, so it is kept short; the other cases
        // return as soon as the event is there.
        const bool arrived = nextPacket(c.opcode ? 5000 : 400);
        if (c.opcode == 0) {
            EXPECT_FALSE(arrived);
        } else {
            ASSERT_TRUE(arrived);
            EXPECT_EQ(last().opcode, c.opcode);
        }
        if (c.opcode == kScriptRegisterAck) {
            EXPECT_EQ(opened(last()).ReadUInt(), 1u);
        }
        // Lets late events arrive before they are counted, so that they are not taken for an
        // effect of Close.
        harness.tickFor(150);
        const size_t events = harness.received.size();
        harness.mgr().Close();
        harness.tickFor(200);
        // A connection still open closes with one event; a lost one gives no second event.
        EXPECT_EQ(harness.received.size(), events + (c.opcode == ClientMgr::OPCODE_CLOSED ? 0 : 1));
        if (c.opcode != ClientMgr::OPCODE_CLOSED) {
            EXPECT_EQ(last().opcode, ClientMgr::OPCODE_CLOSED);
        }
    }
}

TEST_F(GameServerTest, BurstOnConnectArrivesOnConsecutiveFrames) {
    startServer({"--fault", "burst", "--burst-count", "3"});
    // Connects directly instead of through connect(), which would tick and use up frames before
    // the whole burst is queued.
    harness.mgr().Connect(server->address().c_str());
    ASSERT_TRUE(harness.waitUntilQueued(4));  // connected, then the three
    const size_t before = harness.frames;
    ASSERT_TRUE(harness.tickUntil(4, 1000));
    EXPECT_EQ(harness.received[0].opcode, ClientMgr::OPCODE_CONNECTED);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(harness.received[i].opcode, i);
        EXPECT_EQ(opened(harness.received[i]).ReadString(), "burst " + std::to_string(i - 1));
        // The connected event takes the first frame after the count, so burst packet i lands i
        // frames later: with before at 10, packets 1 to 3 arrive in frames 12 to 14.
        EXPECT_EQ(harness.received[i].frame, before + 1 + i);
    }
}

TEST_F(GameServerTest, ShutdownStopsTheWorkerQuickly) {
    startServer({"--fault", "silent"});
    connect();
    harness.mgr().SendRegisterPacket("eve", "pw");
    // Once the server has the request, the worker waits for the answer that never comes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The record file is read afresh on each pass, as the server process writes it on its own
    // time. The five second limit keeps a lost request from hanging the test.
    while (recordedLines(recordPath, cmd_id::MSG_TYPE_REGISTER_ACCOUNT_REQ).empty() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends on a timeout, so this tells whether the request really arrived.
    ASSERT_EQ(recordedLines(recordPath, cmd_id::MSG_TYPE_REGISTER_ACCOUNT_REQ).size(), 1u);
    EXPECT_LT(harness.stop(), 500);
}

}  // namespace
