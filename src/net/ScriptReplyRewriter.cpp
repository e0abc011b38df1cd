#include "src/net/ScriptReplyRewriter.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "client.pb.h"
#include "client_cmd_id.pb.h"

using namespace pb::client;
using namespace pb::client::cmd_id;

namespace {

void writeBytes(WorldPacket& packet, const std::string& bytes)
{
    packet.WriteBinary(LuaString{bytes.data(), uint32_t(bytes.size())});
}

template <class Message>
bool parse(const WorldPacket& packet, Message& message)
{
    return message.ParseFromArray(packet.contents(), int(packet.size()));
}

void writeLoginAck(WorldPacket& packet, const c_login_ack_msg& ack)
{
    packet.Initialize(kScriptLoginAck);
    packet.WriteUInt(ack.result());
    if (!ack.has_session_cert())
        return;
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

void writeRoleList(WorldPacket& packet, const role_list_notify_msg& list)
{
    packet.Initialize(kScriptRoleList);
    packet.WriteUShort(list.roles_size());
    for (const role_info& role : list.roles()) {
        packet.WriteUInt(role.id());
        writeBytes(packet, role.name());
        packet.WriteUInt(role.type());
        packet.WriteBool(role.has_banned() && role.banned());
    }
}

void writeCreateRoleResult(WorldPacket& packet, const create_role_result_msg& result)
{
    packet.Initialize(kScriptCreateRoleResult);
    packet.WriteBool(result.success());
    packet.WriteUInt(result.success() ? result.role_id() : uint32_t(result.error_code()));
}

template <class Ack>
void rewriteResult(WorldPacket& packet, uint16_t scriptOpcode)
{
    Ack ack;
    if (!parse(packet, ack))
        return;
    packet.Initialize(scriptOpcode);
    packet.WriteUInt(ack.result());
}

} // namespace

bool RewriteForScripts(WorldPacket& packet, c_auth_session_cert& storedCert)
{
    switch (packet.GetOpcode()) {
    case MSG_TYPE_LOGIN_ACK: {
        storedCert.Clear();
        c_login_ack_msg ack;
        if (parse(packet, ack)) {
            if (ack.has_session_cert())
                storedCert = ack.session_cert();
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
        if (parse(packet, list))
            writeRoleList(packet, list);
        return true;
    }
    case MSG_TYPE_CREATE_ROLE_RESULT: {
        create_role_result_msg result;
        if (parse(packet, result))
            writeCreateRoleResult(packet, result);
        return true;
    }
    case MSG_TYPE_LUA_MESSAGE_TO_CLIENT: {
        lua_message_msg message;
        if (parse(packet, message)) {
            packet.Initialize(message.message_id() & 0xFFFF);
            writeBytes(packet, message.data());
        }
        return true;
    }
    default:
        return false;
    }
}
