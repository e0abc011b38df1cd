/*
 * Checks RewriteForScripts, which replaces a server reply inside its packet by the compact form
 * the scripts read, and returns false for opcodes they must not see. Each test builds a reply,
 * rewrites it next to a stored session certificate, and compares the opcode and bytes with ones
 * assembled separately by Bytes. Replies that cannot be parsed keep their opcode and bytes. The
 * stored certificate changes only with login replies, and tunnelled messages are also compared
 * with the result of the protobuf parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client.pb.h"
#include "client_cmd_id.pb.h"
#include "src/net/ClientMgr.h"
#include "src/net/ScriptReplyRewriter.h"

namespace {

using namespace pb::client;

// Appends by length, so zero bytes in the data are kept.
WorldPacket packetWith(uint16_t opcode, const std::string& bytes) {
    WorldPacket packet(opcode, bytes.size());
    packet.append(bytes.data(), bytes.size());
    return packet;
}

// Partial serialization does not insist on required fields.
template <class Message>
WorldPacket packetOf(uint16_t opcode, const Message& message) {
    return packetWith(opcode, message.SerializePartialAsString());
}

// The bytes the packet writers produce, built independently of them.
struct Bytes {
    std::string s;
    // Low byte first: 3 becomes 03 00.
    Bytes& u16(uint32_t v) { return raw({char(v), char(v >> 8)}); }
    Bytes& u32(uint32_t v) { return raw({char(v), char(v >> 8), char(v >> 16), char(v >> 24)}); }
    Bytes& boolean(bool v) { return raw({char(v ? 1 : 0)}); }
    // A 16-bit length and then the bytes, with no terminator: "first" becomes 05 00 and five
    // letters. The length has room for at most 65535.
    Bytes& str(const std::string& v) {
        u16(uint32_t(v.size()));
        s += v;
        return *this;
    }
    // Returns the object, as the other writers do through it, so that a whole reply can be written
    // as one chain.
    Bytes& raw(std::initializer_list<char> bytes) {
        s.append(bytes.begin(), bytes.end());
        return *this;
    }
};

std::string dataOf(const WorldPacket& packet) {
    return std::string(reinterpret_cast<const char*>(packet.contents()), packet.size());
}

// A reply that does not parse reaches the scripts with the opcode and bytes it came with.
void expectPassedUnchanged(uint16_t opcode, const std::string& bytes, c_auth_session_cert& stored) {
    WorldPacket packet = packetWith(opcode, bytes);
    // True means the packet is to be handed on, which holds even though nothing in it was
    // rewritten.
    ASSERT_TRUE(RewriteForScripts(packet, stored));
    EXPECT_EQ(packet.GetOpcode(), opcode);
    EXPECT_EQ(dataOf(packet), bytes);
}

c_auth_session_cert sampleCert() {
    c_auth_session_cert cert;
    // The largest 64-bit value. The scripts get the id as decimal text, since a double could not
    // hold this number exactly.
    cert.set_user_id(18446744073709551615ull);
    cert.set_signature("sig");
    cert.set_sign_timestamp(1);
    cert.set_cert_timeout(2);
    // The zero byte inside the name shows up any copy that stops at a terminator.
    cert.set_username(std::string("ann\0x", 5));
    return cert;
}

// The scripts know the rewritten replies and the library's own events by these numbers.
TEST(ScriptReplyRewriterTest, ScriptOpcodesKeepTheirNumbers) {
    EXPECT_EQ(kScriptLoginAck, 16);
    EXPECT_EQ(kScriptAuthAck, 12);
    EXPECT_EQ(kScriptRegisterAck, 36);
    EXPECT_EQ(kScriptRoleList, 31);
    EXPECT_EQ(kScriptCreateRoleResult, 33);
    EXPECT_EQ(ClientMgr::OPCODE_CONNECTED, 10000);
    EXPECT_EQ(ClientMgr::OPCODE_CLOSED, 10001);
}

TEST(ScriptReplyRewriterTest, LoginRepliesAndTheStoredCertificate) {
    // Starts out filled, so that the refused login below has something to clear.
    c_auth_session_cert stored = sampleCert();

    c_login_ack_msg refused;
    refused.set_result(c_login_ack_msg::RESULT_ERROR_USERNAME_PASSWORD);
    WorldPacket packet = packetOf(cmd_id::MSG_TYPE_LOGIN_ACK, refused);
    ASSERT_TRUE(RewriteForScripts(packet, stored));
    EXPECT_EQ(packet.GetOpcode(), kScriptLoginAck);
    // A refused login gives the scripts the result code and nothing more.
    EXPECT_EQ(dataOf(packet), Bytes().u32(2).s);
    // A size of 0 means that no field is set any longer.
    EXPECT_EQ(stored.ByteSizeLong(), 0u);

    c_login_ack_msg accepted;
    accepted.set_result(c_login_ack_msg::RESULE_OK);
    *accepted.mutable_session_cert() = sampleCert();
    c_login_ack_msg::addr* gate = accepted.add_gate_addresses();
    gate->set_host("127.0.0.1");
    gate->set_port(7001);
    gate = accepted.add_gate_addresses();
    gate->set_host("localhost");
    gate->set_port(7002);
    packet = packetOf(cmd_id::MSG_TYPE_LOGIN_ACK, accepted);
    ASSERT_TRUE(RewriteForScripts(packet, stored));
    EXPECT_EQ(packet.GetOpcode(), kScriptLoginAck);
    // The order is result, user id as text, user name, number of gates, then host and port for
    // each gate. The signature and the two times are not passed to the scripts; they stay in the
    // stored certificate.
    EXPECT_EQ(dataOf(packet), Bytes()
                                  .u32(1)
                                  .str("18446744073709551615")
                                  .str(std::string("ann\0x", 5))
                                  .u32(2)
                                  .str("127.0.0.1")
                                  .u32(7001)
                                  .str("localhost")
                                  .u32(7002)
                                  .s);
    // The scripts must start reading at the first rewritten byte.
    EXPECT_EQ(packet.rPos(), 0u);
    EXPECT_EQ(stored.SerializeAsString(), sampleCert().SerializeAsString());

    // Without its required result the reply goes on as it came, and the stored certificate is gone.
    c_login_ack_msg broken = accepted;
    // The certificate stored by the accepted login is still there at this point, so the check for
    // size 0 below proves that even an unreadable login reply clears it.
    broken.clear_result();
    expectPassedUnchanged(cmd_id::MSG_TYPE_LOGIN_ACK, broken.SerializePartialAsString(), stored);
    EXPECT_EQ(stored.ByteSizeLong(), 0u);
}

TEST(ScriptReplyRewriterTest, ResultRepliesAndRoleMessages) {
    c_auth_ack_msg auth;
    auth.set_result(c_auth_ack_msg::RESULT_SESSION_CERT_TIMEOUT);
    c_register_account_ack_msg reg;
    reg.set_result(c_register_account_ack_msg::RESULT_EXISTED_USERNAME);

    role_list_notify_msg roles;
    roles.set_max_role_number(3);
    const struct {
        uint32_t id;
        const char* name;
        int banned;  // -1: absent
    } roleRows[] = {{7, "first", -1}, {8, "second", 1}, {9, "third", 0}};
    for (const auto& row : roleRows) {
        role_info* role = roles.add_roles();
        role->set_id(row.id);
        role->set_name(row.name);
        // The types are 70, 80 and 90, so an id written in place of a type would be noticed. Sex,
        // career and level do not reach the scripts.
        role->set_type(row.id * 10);
        role->set_sex(1);
        role->set_career(1);
        role->set_level(1);
        // The first role leaves the field unset, and the scripts must then read false, just as for
        // the third role, where it is set to false.
        if (row.banned >= 0) role->set_banned(row.banned == 1);
    }
    // Tells the two numbers apart: the maximum is 3 here too, but the rewritten count must be 0,
    // the number of roles in the list.
    role_list_notify_msg noRoles;
    noRoles.set_max_role_number(3);

    create_role_result_msg failed;
    failed.set_success(false);
    failed.set_error_code(create_role_result_msg::eRENAME);
    // Must not appear in the output: after a failure the second value is the error code, 2, and
    // only after a success is it the role id, such as 42.
    failed.set_role_id(99);
    create_role_result_msg created;
    created.set_success(true);
    created.set_role_id(42);

    const struct {
        const char* name;
        WorldPacket packet;
        uint16_t opcode;
        std::string data;
    } cases[] = {
        {"auth", packetOf(cmd_id::MSG_TYPE_AUTH_ACK, auth), kScriptAuthAck, Bytes().u32(2).s},
        {"register", packetOf(cmd_id::MSG_TYPE_REGISTER_ACCOUNT_ACK, reg), kScriptRegisterAck, Bytes().u32(2).s},
        {"three roles", packetOf(cmd_id::MSG_TYPE_ROLE_LIST_NTF, roles), kScriptRoleList,
         Bytes()
             .u16(3)
             .u32(7)
             .str("first")
             .u32(70)
             .boolean(false)
             .u32(8)
             .str("second")
             .u32(80)
             .boolean(true)
             .u32(9)
             .str("third")
             .u32(90)
             .boolean(false)
             .s},
        {"no roles", packetOf(cmd_id::MSG_TYPE_ROLE_LIST_NTF, noRoles), kScriptRoleList, Bytes().u16(0).s},
        {"create failed", packetOf(cmd_id::MSG_TYPE_CREATE_ROLE_RESULT, failed), kScriptCreateRoleResult,
         Bytes().boolean(false).u32(2).s},
        {"created", packetOf(cmd_id::MSG_TYPE_CREATE_ROLE_RESULT, created), kScriptCreateRoleResult,
         Bytes().boolean(true).u32(42).s},
    };
    // Each case is copied, because the table is const and the rewrite changes the packet in place.
    for (auto c : cases) {
        // A fresh certificate for each case, so one case cannot hide what another did to it.
        c_auth_session_cert stored = sampleCert();
        ASSERT_TRUE(RewriteForScripts(c.packet, stored)) << c.name;
        EXPECT_EQ(c.packet.GetOpcode(), c.opcode) << c.name;
        EXPECT_EQ(dataOf(c.packet), c.data) << c.name;
        EXPECT_EQ(stored.ByteSizeLong(), sampleCert().ByteSizeLong()) << c.name;  // only login replies touch it
    }
}

TEST(ScriptReplyRewriterTest, TunnelledScriptMessages) {
    lua_message_msg message;
    message.set_message_id(70000);
    message.set_data(std::string("a\0b", 3));
    message.set_compressed(true);  // not consulted
    WorldPacket packet = packetOf(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, message);
    c_auth_session_cert stored;
    ASSERT_TRUE(RewriteForScripts(packet, stored));
    // Only the low 16 bits of the id become the opcode: 70000 - 65536 = 4464.
    EXPECT_EQ(packet.GetOpcode(), 4464);
    EXPECT_EQ(dataOf(packet), Bytes().str(std::string("a\0b", 3)).s);

    message.set_data("");
    packet = packetOf(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, message);
    ASSERT_TRUE(RewriteForScripts(packet, stored));
    // Empty data still gives the two length bytes, not an empty packet.
    EXPECT_EQ(dataOf(packet), Bytes().u16(0).s);

    // The value of the flag does not matter but its presence does: without this required field the
    // message counts as unreadable and passes unchanged.
    message.clear_compressed();
    expectPassedUnchanged(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, message.SerializePartialAsString(), stored);
    expectPassedUnchanged(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, "\xFF\xFF garbage", stored);
}

// The rewrite reads the tunnelled message from its wire bytes without the protobuf parser; on every
// input it must give what parsing the message and writing its data would: the fields in any order,
// repeated (the last wins), with unknown fields and groups between them, and every cut and every
// flipped byte of such messages.
TEST(ScriptReplyRewriterTest, TunnelledMessagesAreReadAsTheParserReadsThem) {
    // Gives the expected packet: rewritten if the parser accepts the bytes and finds the required
    // fields, otherwise exactly as it came.
    auto reference = [](const std::string& wire) {
        WorldPacket packet = packetWith(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, wire);
        lua_message_msg message;
        if (message.ParsePartialFromString(wire) && message.IsInitialized()) {
            packet.Initialize(message.message_id() & 0xFFFF);
            packet.WriteBinary(LuaString{message.data().data(), uint32_t(message.data().size())});
        }
        return packet;
    };
    lua_message_msg message;
    message.set_message_id(0x12345678);
    // 300 bytes need a length of two varint bytes, and the id above takes five, so multi-byte
    // numbers are covered as well.
    message.set_data(std::string(300, 'd'));
    message.set_compressed(false);
    const std::string plain = message.SerializeAsString();
    // In the repeated case the later id 2 and data "bc" replace id 1 and "a". The id in the last
    // entry is 36 one bits; cut to 32 it is 0xFFFFFFFF, which gives opcode 65535.
    const std::vector<std::string> wires = {
        plain,
        std::string("\x18\x01\x12\x02hi\x08\x07", 8),  // fields backwards
        std::string("\x08\x01\x12\x01"
                    "a\x18\x00\x12\x02"
                    "bc\x08\x02",
                    13),                                                               // repeated: last wins
        std::string("\x20\x05\x2a\x01z\x08\x01\x12\x00\x18\x01\x33\x38\x01\x34", 14),  // unknown field and group
        std::string("\x0a\x01q\x08\x01\x12\x00\x18\x01", 9),  // field 1 with the wrong wire type
        std::string("\x08\x01\x12\x00\x18\x01\x00", 7),       // a zero tag
        std::string("\x08\x01\x12\x00\x18\x01\x0c", 7),       // an end-group tag
        std::string("\x08\x01\x12\x05"
                    "ab",
                    5),                                                   // data longer than the bytes
        std::string("\x08\xff\xff\xff\xff\xff\x01\x12\x00\x18\x01", 11),  // a 64-bit id, cut to 32
    };
    std::vector<std::string> cases = wires;
    for (const std::string& wire : wires) {
        // Cut 0 adds the empty message. The limit of 24 keeps the long message from adding
        // hundreds of cases, while still reaching past its id, its data length and the first data
        // bytes.
        for (size_t cut = 0; cut < wire.size() && cut < 24; ++cut) cases.push_back(wire.substr(0, cut));
        for (size_t at = 0; at < wire.size() && at < 24; ++at) {
            std::string flipped = wire;
            // Flips four bits at once. On a tag this changes the field and can change the wire
            // type: 08, the id, becomes 52, a length-delimited field 10 that the message does not
            // have.
            flipped[at] = char(flipped[at] ^ 0x5A);
            cases.push_back(flipped);
        }
    }
    c_auth_session_cert stored;
    for (const std::string& wire : cases) {
        WorldPacket ours = packetWith(cmd_id::MSG_TYPE_LUA_MESSAGE_TO_CLIENT, wire);
        // Even unreadable bytes are handed on, so the result is true for each case.
        ASSERT_TRUE(RewriteForScripts(ours, stored));
        const WorldPacket theirs = reference(wire);
        EXPECT_EQ(ours.GetOpcode(), theirs.GetOpcode()) << testing::PrintToString(wire);
        EXPECT_EQ(dataOf(ours), dataOf(theirs)) << testing::PrintToString(wire);
        // The positions must agree too, or a script would start reading at a different byte than
        // after the reference rewrite.
        EXPECT_EQ(ours.rPos(), theirs.rPos());
        EXPECT_EQ(ours.wPos(), theirs.wPos());
    }
}

TEST(ScriptReplyRewriterTest, OtherOpcodesNeverReachTheScripts) {
    c_auth_session_cert stored = sampleCert();
    using namespace cmd_id;
    // The casts give the braced list a single element type, which the loop needs. The last two
    // numbers are ClientMgr's own events: a frame from the server that bears one must not reach
    // the scripts as if it were such an event.
    for (uint16_t opcode : {0, int(MSG_TYPE_LOGIN_REQ), int(MSG_TYPE_AUTH_REQ), int(MSG_TYPE_AUTH_CHALLENGE_CMD),
                            int(MSG_TYPE_CREATE_ROLE_REQUEST), int(MSG_TYPE_SELECT_ROLE), int(MSG_TYPE_KICK_NOTIFY),
                            int(MSG_TYPE_LUA_MESSAGE_TO_GAME_SERVER), int(MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER),
                            int(ClientMgr::OPCODE_CONNECTED), int(ClientMgr::OPCODE_CLOSED)}) {
        // These two bytes form a complete kick message, so at least that opcode is not held back
        // because its body cannot be read.
        WorldPacket packet = packetWith(opcode, "\x08\x01");
        EXPECT_FALSE(RewriteForScripts(packet, stored)) << opcode;
    }
    EXPECT_EQ(stored.ByteSizeLong(), sampleCert().ByteSizeLong());
}

}  // namespace
