/*
 * Runs ClientMgr against a loopback TCP listener whose accepted end plays the server. Commands go
 * in through harness.mgr(), the harness's ticks bring events to a handler that fills
 * harness.received, and frames the client sends are read back from the listener with ReadFrame.
 * The connected event takes received[0], so after connect() the first event of interest is
 * received[1] and tickUntil(2) waits for it. Where an event must not come, tests tick on for a
 * while and check that the count has not grown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "client.pb.h"
#include "client_cmd_id.pb.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/net/PacketFrame.h"
#include "tests/net/ClientMgrHarness.h"
#include "tests/net/LocalListener.h"
#include "tests/net/MemoryStream.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace pb::client;

// Builds wire bytes by running SendFrame into memory, so the played server frames its messages
// with the client's own framing code. Data goes by pointer and length, so zero bytes inside it
// survive.
std::string frameOf(uint16_t opcode, const std::string& data) {
    WorldPacket packet(opcode, data.size());
    packet.append(data.data(), data.size());
    MemoryStream stream;
    SendFrame(stream, packet);
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

// compressed has to be set even though it is false: it is a required field, and without it the
// client could not parse the message.
std::string tunnelFrame(uint32_t id, const std::string& data) {
    lua_message_msg message;
    message.set_message_id(id);
    message.set_data(data);
    message.set_compressed(false);
    return frameOf(pb::client::cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, message.SerializeAsString());
}

// A harness connected to a listener whose accepted end the test plays.
class ClientMgrTest : public RuntimeFixture {
protected:
    void connect() {
        harness.mgr().Connect(listener.address().c_str());
        ASSERT_TRUE(listener.accept());
        ASSERT_TRUE(harness.tickUntil(1));
        ASSERT_EQ(harness.received[0].opcode, ClientMgr::OPCODE_CONNECTED);
        // The first byte tells whether this attempt succeeded, the second whether a connection is
        // open now.
        ASSERT_EQ(harness.received[0].data, std::string("\x01\x01", 2));
    }

    // Members are destroyed in reverse order, so the harness goes before the listener and its
    // sockets.
    LocalListener listener;
    ClientMgrHarness harness;
};

TEST_F(ClientMgrTest, RefusedConnectReportsFalseFalseAndNoClose) {
    LocalListener refusing(false);
    harness.mgr().Connect(refusing.address().c_str());
    ASSERT_TRUE(harness.tickUntil(1));
    EXPECT_EQ(harness.received[0].opcode, ClientMgr::OPCODE_CONNECTED);
    // The explicit length 2 is needed: built from the bare literal, the string would end at the
    // first zero byte and be empty.
    EXPECT_EQ(harness.received[0].data, std::string("\x00\x00", 2));
    // A null address is answered with an event like a refused one, not with silence.
    harness.mgr().Connect(nullptr);
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].data, std::string("\x00\x00", 2));
    harness.mgr().Close();
    harness.tickFor(200);
    EXPECT_EQ(harness.received.size(), 2u);
}

TEST_F(ClientMgrTest, ConnectWhileOpenReportsFalseButOpen) {
    connect();
    harness.mgr().Connect(listener.address().c_str());
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].opcode, ClientMgr::OPCODE_CONNECTED);
    // The second attempt fails, yet the second byte stays 1 because the first connection still
    // stands.
    EXPECT_EQ(harness.received[1].data, std::string("\x00\x01", 2));
}

TEST_F(ClientMgrTest, PeerCloseGivesOneCloseEvent) {
    connect();
    listener.closePeer();
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].opcode, ClientMgr::OPCODE_CLOSED);
    EXPECT_EQ(harness.received[1].data, "");
    // The connection has already ended and been reported, so this command must add no second close
    // event.
    harness.mgr().Close();
    harness.tickFor(200);
    EXPECT_EQ(harness.received.size(), 2u);
}

TEST_F(ClientMgrTest, CloseCommandClosesAndReportsOnce) {
    connect();
    harness.mgr().Close();
    harness.mgr().Close();
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].opcode, ClientMgr::OPCODE_CLOSED);
    harness.tickFor(150);
    EXPECT_EQ(harness.received.size(), 2u);
    std::vector<uint8_t> rest;
    EXPECT_FALSE(listener.readBytes(1, rest, 1000));  // the peer sees the end of the stream
}

TEST_F(ClientMgrTest, BurstReachesTheHandlerOneFrameEachInOrder) {
    connect();
    // All five frames go out in one send, so the worker can queue them before the first tick
    // handles one.
    ASSERT_TRUE(listener.sendBytes(tunnelFrame(1, "one") +
                                   frameOf(pb::client::cmd_id::MSG_TYPE_KICK_NOTIFY, "\x08\x01") +
                                   tunnelFrame(2, "two") + frameOf(9999, "") + tunnelFrame(3, "three")));
    // Let the worker queue all five, then count frames.
    ASSERT_TRUE(harness.waitUntilQueued(5));
    const size_t before = harness.frames;
    // Four events in total: the connected event plus the three script messages.
    ASSERT_TRUE(harness.tickUntil(4, 1000));
    ASSERT_EQ(harness.received.size(), 4u);
    const char* texts[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(harness.received[1 + i].opcode, i + 1);
        // The handler gets the text behind a 16-bit length, low byte first: "one" arrives as 03 00
        // 'o' 'n' 'e'.
        EXPECT_EQ(harness.received[1 + i].data, std::string(1, char(strlen(texts[i]))) + '\0' + texts[i]);
    }
    // Five events in the queue, five frames: the two unknown opcodes used a frame each and vanished.
    EXPECT_EQ(harness.received[1].frame, before + 1);
    // The kick uses up frame 2 and opcode 9999 frame 4, so "two" comes in frame 3 and "three" in
    // frame 5.
    EXPECT_EQ(harness.received[2].frame, before + 3);
    EXPECT_EQ(harness.received[3].frame, before + 5);
}

TEST_F(ClientMgrTest, ScriptMessagesNumberedLikeTheLibrarysOwnEventsAreDropped) {
    connect();
    // Created before the bytes are sent, so that it is in place when the worker or a tick logs the
    // drops.
    engine::LogRecorder log;
    // 10001 and 10000 directly, and 75537 that becomes 10001 when cut to 16 bits.
    ASSERT_TRUE(listener.sendBytes(
        tunnelFrame(ClientMgr::OPCODE_CLOSED, "fake close") + tunnelFrame(ClientMgr::OPCODE_CONNECTED, "fake connect") +
        tunnelFrame(ClientMgr::OPCODE_CLOSED + 0x10000, "fake close") + tunnelFrame(7, "real")));
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].opcode, 7);
    harness.tickFor(100);
    EXPECT_EQ(harness.received.size(), 2u);
    // Two lines, since 75537 - 65536 = 10001: the check and the log line both use the number after
    // the cut.
    EXPECT_EQ(log.count("ClientMgr: dropped a script message numbered 10001 like the library's own event"), 2u);
    EXPECT_TRUE(log.contains("ClientMgr: dropped a script message numbered 10000 like the library's own event"));
}

// The script's message id picks the opcode: 1999 still goes out under 51, while 2000 goes out
// under 2003. The id itself travels inside the message.
TEST_F(ClientMgrTest, ScriptMessagesTakeTheirServerOpcode) {
    connect();
    const std::string data("a\0b", 3);
    harness.mgr().SendPacketForLua(1999, data.data(), data.size());
    harness.mgr().SendPacketForLua(2000, data.data(), data.size());
    // A negative id is sent as 0, and null data of length 0 becomes an empty string.
    harness.mgr().SendPacketForLua(-4, nullptr, 0);
    const struct {
        uint16_t opcode;
        uint32_t id;
        std::string data;
    } expected[] = {{51, 1999, data}, {2003, 2000, data}, {51, 0, ""}};
    for (const auto& e : expected) {
        std::unique_ptr<WorldPacket> frame = ReadFrame(listener);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetOpcode(), e.opcode);
        lua_message_msg message;
        ASSERT_TRUE(message.ParseFromArray(frame->contents(), int(frame->size())));
        EXPECT_EQ(message.message_id(), e.id);
        EXPECT_EQ(message.data(), e.data);
        // The flag must be on the wire even when false, because a receiver cannot parse the
        // message without it.
        EXPECT_TRUE(message.has_compressed());
        EXPECT_FALSE(message.compressed());
    }
}

TEST_F(ClientMgrTest, PacketsAreCopiedAndTooLongOnesRefused) {
    WorldPacket packet(77, 8);
    packet.WriteUInt(5);
    harness.mgr().SendPacket(packet);  // not connected: nothing is queued
    // Sending leaves the caller's packet as it was, with the four bytes of the one integer still
    // in it.
    EXPECT_EQ(packet.wPos(), 4u);
    connect();

    engine::LogRecorder log;
    WorldPacket huge(78, kMaxFrameDataSize + 1);
    // One byte over the limit: a frame's length is at most 65535 and counts the two opcode bytes,
    // which leaves 65533 for data.
    huge.resize(kMaxFrameDataSize + 1);
    harness.mgr().SendPacket(huge);
    harness.mgr().SendPacket(packet);
    packet.WriteUInt(6);  // the queued copy is not affected
    // The first frame to arrive is 77, so neither the refused packet 78 nor anything from before
    // the connection was sent. Its size of 4 shows that the later write of 6 did not reach the
    // queued copy.
    std::unique_ptr<WorldPacket> frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), 77);
    EXPECT_EQ(frame->size(), 4u);
    EXPECT_TRUE(log.contains("65534 data bytes"));

    std::unique_ptr<WorldPacket> own(new WorldPacket(79, 0));
    // SendPacketExt takes the packet over, so the caller has nothing left to use after the move.
    harness.mgr().SendPacketExt(std::move(own));
    frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), 79);
}

TEST_F(ClientMgrTest, ImpossibleFrameLengthIsABrokenConnection) {
    connect();
    // A length of 1 cannot even cover the two opcode bytes. The reader has no way to find the next
    // frame after that, so the good frame behind it is lost and the connection closes.
    ASSERT_TRUE(listener.sendBytes(std::string("\x01\x00\x34", 3) + tunnelFrame(1, "lost")));
    ASSERT_TRUE(harness.tickUntil(2));
    EXPECT_EQ(harness.received[1].opcode, ClientMgr::OPCODE_CLOSED);
    harness.tickFor(100);
    EXPECT_EQ(harness.received.size(), 2u);
}

TEST_F(ClientMgrTest, ShutdownStopsTheWorkerWaitingInsideAFrame) {
    connect();
    // 0x10 announces 16 bytes, opcode included, and only one has come, so the worker is left
    // waiting for 15 more.
    ASSERT_TRUE(listener.sendBytes(std::string("\x10\x00", 2)));  // a header cut short, then silence
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Shutdown must break off that wait, as the peer neither sends the rest nor closes.
    EXPECT_LT(harness.stop(), 500);
    EXPECT_FALSE(harness.mgr().shutdownThread());
}

TEST_F(ClientMgrTest, RoleRequests) {
    connect();
    // The 2 is expected in role_type, role_career and role_sex alike; the 7 appears in none of the
    // fields checked below.
    harness.mgr().SendCreateRole("hero", 2, 7);
    // A null name sends nothing, which is why the second frame read below is already the role
    // selection.
    harness.mgr().SendCreateRole(nullptr, 2, 7);
    // 2^32 + 5 does not fit the 32-bit id. It is held at the maximum, 0xFFFFFFFF, and does not
    // wrap round to 5.
    harness.mgr().SendSelRole(4294967296.0 + 5);
    std::unique_ptr<WorldPacket> frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_CREATE_ROLE_REQUEST);
    create_role_request_msg create;
    ASSERT_TRUE(create.ParseFromArray(frame->contents(), int(frame->size())));
    EXPECT_EQ(create.role_name(), "hero");
    EXPECT_EQ(create.role_type(), 2u);
    EXPECT_EQ(create.role_career(), 2u);
    EXPECT_EQ(create.role_sex(), 2u);
    EXPECT_FALSE(create.has_role_data());
    frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_SELECT_ROLE);
    select_role_request_msg select;
    ASSERT_TRUE(select.ParseFromArray(frame->contents(), int(frame->size())));
    EXPECT_EQ(select.role_id(), 0xFFFFFFFFu);
}

TEST_F(ClientMgrTest, LoginRequestsCarryThePublicKeyAndSkipNullTexts) {
    test_support::TempFolder folder{"net-client"};
    const std::string root = folder.path();
    test_support::writeFile(root + "/config/public_key.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n");
    // The key is looked up under the resource root as config/public_key.pem, so the root has to be
    // set before a login request is built.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);
    connect();
    // This call and the next two each have a null text and send nothing, so the only frame to
    // arrive is that of the fourth call.
    harness.mgr().SendLoginPacket(nullptr, "pw");
    harness.mgr().SendRegisterPacket("ann", nullptr);
    harness.mgr().SendPlatformLoginPacket("plat", "ann", "pw", nullptr);
    harness.mgr().SendPlatformLoginPacket("plat", "ann", "secret", "iv");
    std::unique_ptr<WorldPacket> frame = ReadFrame(listener);
    // Removed only once the frame is here, as building the request needs the key file, but before
    // the assertions, so a failed one does not skip it.
    test_support::removeTree(root);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_LOGIN_REQ);
    c_login_req_msg request;
    ASSERT_TRUE(request.ParseFromArray(frame->contents(), int(frame->size())));
    EXPECT_EQ(request.username(), "ann");
    EXPECT_EQ(request.platform(), "plat");
    EXPECT_EQ(request.encrypt_iv(), "iv");
    EXPECT_FALSE(request.has_encrypted_key());
    EXPECT_FALSE(request.has_info_size());
    c_login_req_msg::info info;
    ASSERT_TRUE(info.ParseFromString(request.encrypted_info()));
    EXPECT_EQ(info.password(), "secret");
    EXPECT_EQ(info.session_public_key(), "-----BEGIN PUBLIC KEY-----\nAAAA\n");
}

// Packets as a script handler sees them through a pusher: a table with the opcode and the data.
void pushPacketTable(lua_State* L, WorldPacket* packet) {
    // Leaves exactly one new value, the table, on the Lua stack: each lua_setfield pops the value
    // just pushed, and at that moment the table is at -2.
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, packet->GetOpcode());
    lua_setfield(L, -2, "opcode");
    lua_pushlstring(L, reinterpret_cast<const char*>(packet->contents()), packet->size());
    lua_setfield(L, -2, "data");
}

TEST_F(ClientMgrTest, ScriptHandlerWrittenInLua) {
    engine::LuaStack* stack = ClientMgrHarness::stack();
    lua_State* L = stack->getLuaState();
    stack->executeString(
        "net_seen = {} "
        "function net_handler(p) net_seen[#net_seen + 1] = p.opcode .. ':' .. #p.data end");
    lua_getglobal(L, "net_handler");
    const int handler = stack->registerHandler(-1);
    // Balances lua_getglobal, since registerHandler leaves the function on the stack.
    lua_pop(L, 1);
    harness.mgr().setScriptPacketPusher(&pushPacketTable);
    harness.mgr().registerScriptNetMsgHandler(handler);
    harness.mgr().registerScriptNetMsgHandler(handler);  // the same handler again stays registered

    // connect() cannot be used here, because it waits for the native handler to receive the event
    // and the script handler has taken its place.
    harness.mgr().Connect(listener.address().c_str());
    ASSERT_TRUE(listener.accept());
    ASSERT_TRUE(listener.sendBytes(tunnelFrame(300, "hello")));
    harness.tickFor(300);
    EXPECT_TRUE(harness.received.empty());  // the native handler was replaced
    EXPECT_EQ(stack->executeString("return #net_seen"), 2);
    // The connected event carries its two flag bytes, hence 10000:2. "hello" has 5 bytes plus the
    // 2-byte length, hence 300:7.
    EXPECT_EQ(stack->executeString("return net_seen[1] == '10000:2' and net_seen[2] == '300:7' and 1 or 0"), 1);

    // With no handler registered, the close event that follows must leave net_seen at two entries.
    harness.mgr().unregisterScriptNetMsgHandler();
    listener.closePeer();
    harness.tickFor(200);
    EXPECT_EQ(stack->executeString("return #net_seen"), 2);
    harness.mgr().setScriptPacketPusher(nullptr);
}

}  // namespace
