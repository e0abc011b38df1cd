// The login exchange's requests: log in, register, enter the game with the stored certificate,
// create and select a role.
#include <string>
#include <vector>

#include "client.pb.h"
#include "client_cmd_id.pb.h"
#include "engine/files/FileUtils.h"
#include "src/net/ClientMgr.h"
#include "src/net/ScriptNumber.h"

using namespace pb::client::cmd_id;

namespace {

// The login server's public key, read whole each time; empty when the file cannot be read.
std::string readPublicKey() {
    const std::vector<unsigned char> bytes = engine::FileUtils::getInstance()->getDataFromFile("config/public_key.pem");
    return std::string(bytes.begin(), bytes.end());
}

// The password travels as the login server expects it: in clear inside the serialised info.
c_login_req_msg loginRequest(const char* username, const char* password) {
    c_login_req_msg::info info;
    info.set_password(password);
    info.set_session_public_key(readPublicKey());
    c_login_req_msg request;
    request.set_username(username);
    request.set_encrypted_info(info.SerializeAsString());
    return request;
}

}  // namespace

void ClientMgr::SendLoginPacket(const char* username, const char* password) {
    if (!username || !password) return;
    SendPBMessage(MSG_TYPE_LOGIN_REQ, loginRequest(username, password));
}

void ClientMgr::SendPlatformLoginPacket(const char* platform, const char* username, const char* password,
                                        const char* extra) {
    if (!platform || !username || !password || !extra) return;
    c_login_req_msg request = loginRequest(username, password);
    request.set_platform(platform);
    request.set_encrypt_iv(extra);
    SendPBMessage(MSG_TYPE_LOGIN_REQ, request);
}

void ClientMgr::SendRegisterPacket(const char* username, const char* password) {
    if (!username || !password) return;
    c_register_account_req_msg request;
    request.set_username(username);
    request.set_encrypted_password(password);
    SendPBMessage(MSG_TYPE_REGISTER_ACCOUNT_REQ, request);
}

void ClientMgr::SendEnterGamePacket() {
    c_auth_req_msg request;
    *request.mutable_session_cert() = m_cert;
    request.set_server_name(m_serverNameSource ? m_serverNameSource() : std::string());
    SendPBMessage(MSG_TYPE_AUTH_REQ, request);
}

void ClientMgr::SendSelRole(double roleId) {
    pb::client::select_role_request_msg request;
    request.set_role_id(ScriptToUInt32(roleId));
    SendPBMessage(MSG_TYPE_SELECT_ROLE, request);
}

void ClientMgr::SendCreateRole(const char* name, double kind, double) {
    if (!name) return;
    const uint32_t value = ScriptToUInt32(kind);
    pb::client::create_role_request_msg request;
    request.set_role_name(name);
    request.set_role_type(value);
    request.set_role_career(value);
    request.set_role_sex(value);
    SendPBMessage(MSG_TYPE_CREATE_ROLE_REQUEST, request);
}
