#include "src/net/ScriptReplyRewriter.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "client.pb.h"
#include "client_cmd_id.pb.h"

using namespace pb::client;
using namespace pb::client::cmd_id;

namespace {

void writeBytes(WorldPacket& packet, const std::string& bytes) {
    packet.WriteBinary(LuaString{bytes.data(), uint32_t(bytes.size())});
}

template <class Message>
bool parse(const WorldPacket& packet, Message& message) {
    return message.ParseFromArray(packet.contents(), int(packet.size()));
}

void writeLoginAck(WorldPacket& packet, const c_login_ack_msg& ack) {
    packet.Initialize(kScriptLoginAck);
    packet.WriteUInt(ack.result());
    if (!ack.has_session_cert()) return;
    char userId[64];
    std::snprintf(userId, sizeof userId, "%" PRIu64, ack.session_cert().user_id());
    packet.WriteString(userId);
    writeBytes(packet, ack.session_cert().username());
    packet.WriteUInt(ack.gate_addresses_size());
    for (const c_login_ack_msg::addr& gate : ack.gate_addresses()) {
        writeBytes(packet, gate.host());
        packet.WriteUInt(gate.port());
    }
}

void writeRoleList(WorldPacket& packet, const role_list_notify_msg& list) {
    packet.Initialize(kScriptRoleList);
    packet.WriteUShort(list.roles_size());
    for (const role_info& role : list.roles()) {
        packet.WriteUInt(role.id());
        writeBytes(packet, role.name());
        packet.WriteUInt(role.type());
        packet.WriteBool(role.has_banned() && role.banned());
    }
}

void writeCreateRoleResult(WorldPacket& packet, const create_role_result_msg& result) {
    packet.Initialize(kScriptCreateRoleResult);
    packet.WriteBool(result.success());
    packet.WriteUInt(result.success() ? result.role_id() : uint32_t(result.error_code()));
}

template <class Ack>
void rewriteResult(WorldPacket& packet, uint16_t scriptOpcode) {
    Ack ack;
    if (!parse(packet, ack)) return;
    packet.Initialize(scriptOpcode);
    packet.WriteUInt(ack.result());
}

using google::protobuf::internal::WireFormatLite;

// Where a tunnelled script message (message_id = 1, data = 2, compressed = 3, all required) keeps
// its fields, read straight from the wire bytes as the protobuf parser reads them: the last of a
// repeated field wins, fields of other numbers or wire types are skipped, and a message that the
// parser refuses (damaged, or short of a required field) gives false.
struct TunnelFields {
    uint32_t messageId = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
};

bool locateTunnelFields(const uint8_t* bytes, size_t size, TunnelFields& out) {
    google::protobuf::io::CodedInputStream input(bytes, int(size));
    bool haveId = false, haveData = false, haveCompressed = false;
    for (;;) {
        const uint32_t tag = input.ReadTag();
        if (tag == 0) return input.ConsumedEntireMessage() && haveId && haveData && haveCompressed;
        const int field = WireFormatLite::GetTagFieldNumber(tag);
        const WireFormatLite::WireType type = WireFormatLite::GetTagWireType(tag);
        if (field == 1 && type == WireFormatLite::WIRETYPE_VARINT) {
            if (!input.ReadVarint32(&out.messageId)) return false;
            haveId = true;
        } else if (field == 2 && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            uint32_t length = 0;
            const void* at = nullptr;
            int available = 0;
            if (!input.ReadVarint32(&length)) return false;
            input.GetDirectBufferPointerInline(&at, &available);
            if (available < 0 || length > uint32_t(available) || !input.Skip(int(length))) return false;
            out.data = static_cast<const uint8_t*>(at);
            out.dataSize = length;
            haveData = true;
        } else if (field == 3 && type == WireFormatLite::WIRETYPE_VARINT) {
            uint64_t flag = 0;
            if (!input.ReadVarint64(&flag)) return false;
            haveCompressed = true;
        } else if (type == WireFormatLite::WIRETYPE_END_GROUP || !WireFormatLite::SkipField(&input, tag)) {
            return false;
        }
    }
}

// The tunnelled message's data as the scripts read it (a 16-bit length and the bytes, under the
// message id cut to 16 bits), written over the packet's own bytes: no parse into a string and no
// second buffer. The data lies after its tag and length, so it moves towards the start.
void rewriteTunnelled(WorldPacket& packet) {
    TunnelFields fields;
    if (!locateTunnelFields(packet.contents(), packet.size(), fields)) return;
    const uint32_t length = fields.dataSize % 65536;
    uint8_t* bytes = packet.contents();
    std::memmove(bytes + 2, fields.data, length);
    bytes[0] = uint8_t(length);
    bytes[1] = uint8_t(length >> 8);
    packet.resize(size_t(length) + 2);
    packet.SetOpcode(fields.messageId & 0xFFFF);
}

}  // namespace

bool RewriteForScripts(WorldPacket& packet, c_auth_session_cert& storedCert) {
    switch (packet.GetOpcode()) {
        case MSG_TYPE_LOGIN_ACK: {
            storedCert.Clear();
            c_login_ack_msg ack;
            if (parse(packet, ack)) {
                if (ack.has_session_cert()) storedCert = ack.session_cert();
                writeLoginAck(packet, ack);
            }
            return true;
        }
        case MSG_TYPE_AUTH_ACK:
            rewriteResult<c_auth_ack_msg>(packet, kScriptAuthAck);
            return true;
        case MSG_TYPE_REGISTER_ACCOUNT_ACK:
            rewriteResult<c_register_account_ack_msg>(packet, kScriptRegisterAck);
            return true;
        case MSG_TYPE_ROLE_LIST_NTF: {
            role_list_notify_msg list;
            if (parse(packet, list)) writeRoleList(packet, list);
            return true;
        }
        case MSG_TYPE_CREATE_ROLE_RESULT: {
            create_role_result_msg result;
            if (parse(packet, result)) writeCreateRoleResult(packet, result);
            return true;
        }
        case MSG_TYPE_LUA_MESSAGE_TO_CLIENT:
            rewriteTunnelled(packet);
            return true;
        default:
            return false;
    }
}
