/*
 * Checks the bytes the client puts on the wire with a second reader, the protoc tool. The client
 * connects to a listener inside the test and sends three requests; each captured frame is then
 * checked for its opcode and its payload decoded to text. Frames are read back in the order they
 * were sent, so the sends and the checks must stay in step.
 */
#include <gtest/gtest.h>

#include <string>

#include "client_cmd_id.pb.h"
#include "src/net/PacketFrame.h"
#include "tests/net/ClientMgrHarness.h"
#include "tests/net/LocalListener.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// Runs protoc --decode on bytes and returns its text output.
std::string protocDecode(const std::string& type, const std::string& definition, const WorldPacket& payload) {
    // The length is passed explicitly because a serialized payload may hold zero bytes.
    const std::string bytes(reinterpret_cast<const char*>(payload.contents()), payload.size());
    return test_support::runProgram({BRAMBLE_PROTOC, "--decode=" + type, "-I", BRAMBLE_SOURCE_DIR "/proto", definition},
                                    test_support::ChildOutput::Capture, bytes)
        .output;
}

using CaptureDecodeTest = RuntimeFixture;

TEST_F(CaptureDecodeTest, ProtocReadsCapturedFramePayloads) {
    LocalListener listener;
    ClientMgrHarness harness;
    harness.mgr().Connect(listener.address().c_str());
    ASSERT_TRUE(listener.accept());
    // Waits for the first event to reach the handler before anything is sent.
    ASSERT_TRUE(harness.tickUntil(1));

    harness.mgr().SendRegisterPacket("ann", "pw");
    harness.mgr().SendCreateRole("hero", 2, 7);
    // The explicit length keeps the zero byte and the b after it; without it the string would end
    // at "a".
    const std::string data("a\0b", 3);
    harness.mgr().SendPacketForLua(2001, data.data(), data.size());

    std::unique_ptr<WorldPacket> frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_REGISTER_ACCOUNT_REQ);
    EXPECT_EQ(protocDecode("c_register_account_req_msg", "auth.proto", *frame),
              "username: \"ann\"\nencrypted_password: \"pw\"\n");

    frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_CREATE_ROLE_REQUEST);
    // The 2 shows up as type, career and sex, while the last argument, 7, appears nowhere in the
    // message.
    EXPECT_EQ(protocDecode("pb.client.create_role_request_msg", "client.proto", *frame),
              "role_name: \"hero\"\nrole_type: 2\nrole_career: 2\nrole_sex: 2\n");

    frame = ReadFrame(listener);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetOpcode(), pb::client::cmd_id::MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER);
    // Protobuf's text format writes the zero byte as the octal escape \000, so all three bytes
    // arrived.
    EXPECT_EQ(protocDecode("pb.client.lua_message_msg", "client.proto", *frame),
              "message_id: 2001\ndata: \"a\\000b\"\ncompressed: false\n");
}

}  // namespace
