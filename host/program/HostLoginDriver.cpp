/*
 * Runs a login as a state machine whose state is m_step. The connection manager calls onPacket()
 * through Lua, which finds the driver and passes the packet to handle(); that picks the one reply
 * the current step waits for and calls its function. That function reads the fields, moves m_step
 * on and then sends the next request or closes the connection. The step is changed before the
 * connection manager is called, so whatever comes back is judged by the new step. Failures go
 * through fail(), except a missing password, which start() records itself.
 */
#include "host/program/HostLoginDriver.h"

#include <algorithm>
#include <cstdlib>
#include <lua.hpp>
#include <utility>

#include "auth.pb.h"
#include "engine/script/LuaEngine.h"
#include "host/program/HostLog.h"
#include "host/program/HostOptions.h"
#include "src/net/ClientMgr.h"
#include "src/net/ScriptReplyRewriter.h"
#include "src/net/WorldPacket.h"

namespace {

// A script message the game server answers once a role is selected.
const double kGreetingId = 100;
const char kGreeting[] = "hello from the host";

const char* authResultName(uint32_t result) {
    switch (result) {
        case c_auth_ack_msg::RESULT_SESSION_CERT_TIMEOUT:
            return "certificate expired";
        case c_auth_ack_msg::RESULT_SESSION_CERT_SIGNATURE_UNVERIFIED:
            return "signature not verified";
        case c_auth_ack_msg::RESULT_SESSION_CHALLENGE_FAILED:
            return "challenge failed";
        default:
            return "unknown result";
    }
}

}  // namespace

HostLoginDriver::HostLoginDriver(HostLog& log, std::string server, std::string user)
    : m_log(log), m_server(std::move(server)), m_user(std::move(user)) {}

HostLoginDriver::~HostLoginDriver() {
    // Covers a run that ends before the login request was sent; after it the string is already
    // empty.
    std::fill(m_password.begin(), m_password.end(), '\0');
    // The registered closure holds a bare pointer to this object, so the slot has to be emptied
    // before the object goes.
    if (m_step != Step::NotStarted) {
        ClientMgr::sharedClientMgr()->unregisterScriptNetMsgHandler();
    }
}

void HostLoginDriver::start() {
    const char* password = std::getenv(HostOptions::kLoginPasswordVariable);
    // An empty variable counts as a missing one, so no connection is opened without a password.
    if (password == nullptr || password[0] == '\0') {
        m_step = Step::Failed;
        m_failure = std::string("no password in ") + HostOptions::kLoginPasswordVariable;
        m_log.line("login: %s; not logging in", m_failure.c_str());
        return;
    }
    m_password = password;

    // The handler goes into the script host's registry like a script function, so the connection
    // manager calls it as it calls the scripts' handler.
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_pushlightuserdata(L, this);
    // The closure carries `this` as its single upvalue, which is how the static onPacket() finds
    // its driver. The -1 in the next call means this closure, on top of the stack.
    lua_pushcclosure(L, &HostLoginDriver::onPacket, 1);
    ClientMgr::sharedClientMgr()->registerScriptNetMsgHandler(stack->registerHandler(-1));
    // Balances the push, so the shared Lua stack is left as it was found.
    lua_pop(L, 1);

    m_step = Step::ConnectingToLogin;
    m_log.line("login: connecting to the login service at %s", m_server.c_str());
    ClientMgr::sharedClientMgr()->Connect(m_server.c_str());
}

int HostLoginDriver::onPacket(lua_State* L) {
    auto* self = static_cast<HostLoginDriver*>(lua_touserdata(L, lua_upvalueindex(1)));
    // A WorldPacket object of the binding module holds the packet's address; a light userdata is it.
    void* value = lua_touserdata(L, 1);
    if (value != nullptr && lua_type(L, 1) == LUA_TUSERDATA) value = *static_cast<void**>(value);
    auto* packet = static_cast<WorldPacket*>(value);
    if (self != nullptr && packet != nullptr) {
        self->handle(*packet);
    }
    // Tells Lua that the handler returns no values.
    return 0;
}

void HostLoginDriver::handle(WorldPacket& packet) {
    const uint16_t opcode = packet.GetOpcode();
    // A close means something else in each step, so it is sorted out before the switch. While
    // Closing it ends the run, while LeavingLogin it is the cue to connect to the gate, and after
    // Done or Failed it is ignored, so the close that fail() asks for cannot replace the first
    // reason. In all other steps it is a failure.
    if (opcode == ClientMgr::OPCODE_CLOSED) {
        if (m_step == Step::Closing) {
            m_step = Step::Done;
            m_log.line("login: connection closed");
        } else if (m_step == Step::LeavingLogin) {
            m_step = Step::ConnectingToGate;
            m_log.line("login: left the login service; connecting to the gate at %s", m_gate.c_str());
            ClientMgr::sharedClientMgr()->Connect(m_gate.c_str());
        } else if (m_step != Step::Done && m_step != Step::Failed) {
            fail("the connection closed");
        }
        return;
    }
    // A waiting step accepts a single opcode and returns; anything else breaks out to the log line
    // below and leaves the step unchanged, so an unexpected packet does not stop the login.
    switch (m_step) {
        case Step::ConnectingToLogin:
        case Step::ConnectingToGate:
            if (opcode == ClientMgr::OPCODE_CONNECTED) {
                onConnected(packet);
                return;
            }
            break;
        case Step::LoggingIn:
            if (opcode == kScriptLoginAck) {
                onLoginReply(packet);
                return;
            }
            break;
        case Step::EnteringGame:
            if (opcode == kScriptAuthAck) {
                onAuthReply(packet);
                return;
            }
            break;
        case Step::WaitingForRoles:
            if (opcode == kScriptRoleList) {
                onRoleList(packet);
                return;
            }
            break;
        case Step::WaitingForEcho:
            // The game server's answer carries the id of the script message as its opcode: 100.0
            // is compared as 100.
            if (opcode == static_cast<uint16_t>(kGreetingId)) {
                onEcho(packet);
                return;
            }
            break;
        default:
            break;
    }
    m_log.line("login: packet %u not expected while %s; ignored", static_cast<unsigned>(opcode), stepName(m_step));
}

void HostLoginDriver::onConnected(WorldPacket& packet) {
    const bool connected = packet.ReadBool();
    if (!connected) {
        // Both connections share this function, so the step tells which address failed. The
        // message is built before fail() changes the step.
        fail("cannot connect to " + (m_step == Step::ConnectingToLogin ? m_server : m_gate));
        return;
    }
    ClientMgr* client = ClientMgr::sharedClientMgr();
    if (m_step == Step::ConnectingToLogin) {
        m_step = Step::LoggingIn;
        m_log.line("login: connected; logging in as \"%s\"", m_user.c_str());
        client->SendLoginPacket(m_user.c_str(), m_password.c_str());
        // Overwrites the characters before clear(), which only sets the length to zero and may
        // leave them in memory.
        std::fill(m_password.begin(), m_password.end(), '\0');
        m_password.clear();
    } else {
        m_step = Step::EnteringGame;
        m_log.line("login: connected to the gate; presenting the session certificate");
        client->SendEnterGamePacket();
    }
}

// The fields have to be read in the order they lie in the packet: result, user id, name, gate
// count, then a host and a port for each gate. After a refusal only the result is read.
void HostLoginDriver::onLoginReply(WorldPacket& packet) {
    const uint32_t result = packet.ReadUInt();
    if (result != c_login_ack_msg::RESULE_OK) {
        fail("the login service refused the user name or password (result " + std::to_string(result) + ")");
        return;
    }
    const std::string userId = packet.ReadString();
    const std::string name = packet.ReadString();
    const uint32_t gates = packet.ReadUInt();
    m_log.line("login: accepted as user %s \"%s\"; session certificate kept; %u gate(s)", userId.c_str(), name.c_str(),
               gates);
    // The count comes from the packet, so the loop also stops when the read position reaches the
    // end of the data: a count of 3 with data for two gates gives two rounds.
    for (uint32_t i = 0; i < gates && packet.rPos() < packet.wPos(); ++i) {
        const std::string host = packet.ReadString();
        const uint32_t port = packet.ReadUInt();
        const std::string gate = host + ":" + std::to_string(port);
        m_log.line("login:   gate %u at %s", i + 1, gate.c_str());
        // Only the first gate is used, the others are just logged. Host "h" and port 7000 become
        // "h:7000", the form Connect() is given.
        if (i == 0) {
            m_gate = gate;
        }
    }
    // Still empty when the count was zero or no data followed it.
    if (m_gate.empty()) {
        fail("the login reply named no gate");
        return;
    }
    // Without this step the close that follows would be taken for a lost connection; with it,
    // handle() goes on to the gate.
    m_step = Step::LeavingLogin;
    ClientMgr::sharedClientMgr()->Close();
}

void HostLoginDriver::onAuthReply(WorldPacket& packet) {
    const uint32_t result = packet.ReadUInt();
    if (result != c_auth_ack_msg::RESULT_OK) {
        fail("the gate refused the session certificate (result " + std::to_string(result) + ", " +
             authResultName(result) + ")");
        return;
    }
    // Nothing is sent here; the role list is expected to come without a request.
    m_step = Step::WaitingForRoles;
    m_log.line("login: the gate accepted the session certificate");
}

void HostLoginDriver::onRoleList(WorldPacket& packet) {
    // Set before anything below can fail, so the summary can say that the list came even when no
    // role could be chosen.
    m_reachedRoleList = true;
    m_roleCount = packet.ReadUShort();
    m_log.line("login: role list with %u role(s)", m_roleCount);
    bool chosen = false;
    for (uint32_t i = 0; i < m_roleCount && packet.rPos() < packet.wPos(); ++i) {
        const uint32_t id = packet.ReadUInt();
        const std::string name = packet.ReadString();
        const uint32_t type = packet.ReadUInt();
        const bool banned = packet.ReadBool();
        m_log.line("login:   role %u \"%s\", type %u%s", id, name.c_str(), type, banned ? ", banned" : "");
        // Takes the first role that is not banned, but goes on reading so that all are logged.
        // With the first of three roles banned, the second is chosen and the third only listed.
        if (!chosen && !banned) {
            chosen = true;
            m_roleId = id;
            m_roleName = name;
        }
    }
    // Reached with an empty list as well as with one where all roles are banned.
    if (!chosen) {
        fail("no role to enter the game with");
        return;
    }
    m_step = Step::WaitingForEcho;
    m_log.line("login: selecting role %u \"%s\"; sending script message %g through the tunnel", m_roleId,
               m_roleName.c_str(), kGreetingId);
    ClientMgr* client = ClientMgr::sharedClientMgr();
    client->SendSelRole(m_roleId);
    // The minus 1 leaves out the terminating zero: 19 bytes of text are sent, not 20. The role is
    // selected first because the message is meant for the game server behind it.
    client->SendPacketForLua(kGreetingId, kGreeting, sizeof(kGreeting) - 1);
}

void HostLoginDriver::onEcho(WorldPacket& packet) {
    const std::string data = packet.ReadBinaryEx();
    // From here the login counts as a success; logSummary() tests this flag first, so the way the
    // connection closes does not change the verdict.
    m_enteredGame = true;
    m_log.line("login: in the game as \"%s\": the game server answered script message %g with \"%s\"",
               m_roleName.c_str(), kGreetingId, data.c_str());
    m_step = Step::Closing;
    ClientMgr::sharedClientMgr()->Close();
}

void HostLoginDriver::fail(const std::string& reason) {
    // Logged before the step changes, so the line names the step that went wrong and not
    // "stopped".
    m_log.line("login: stopped while %s: %s", stepName(m_step), reason.c_str());
    m_failure = reason;
    m_step = Step::Failed;
    // The close this causes arrives in step Failed, where handle() ignores it.
    ClientMgr::sharedClientMgr()->Close();
}

void HostLoginDriver::logSummary() const {
    if (m_enteredGame) {
        m_log.line("login: reached the role list (%u role(s)) and entered the game as role %u \"%s\"", m_roleCount,
                   m_roleId, m_roleName.c_str());
    } else if (m_step == Step::Failed) {
        m_log.line("login: did not get into the game%s: %s", m_reachedRoleList ? " (the role list came)" : "",
                   m_failure.c_str());
    } else {
        // Covers a run that ended in the middle of a step, and a driver that was not started.
        m_log.line("login: still %s when the run ended", stepName(m_step));
    }
}

// The phrases are worded to follow "while" and "still" in the log lines, as in "stopped while
// waiting for the role list". A new step needs a case here, or it is logged as "unknown".
const char* HostLoginDriver::stepName(Step step) {
    switch (step) {
        case Step::NotStarted:
            return "not started";
        case Step::ConnectingToLogin:
            return "connecting to the login service";
        case Step::LoggingIn:
            return "waiting for the login reply";
        case Step::LeavingLogin:
            return "leaving the login service";
        case Step::ConnectingToGate:
            return "connecting to the gate";
        case Step::EnteringGame:
            return "waiting for the gate's answer";
        case Step::WaitingForRoles:
            return "waiting for the role list";
        case Step::WaitingForEcho:
            return "waiting for the game server's answer";
        case Step::Closing:
            return "closing the connection";
        case Step::Done:
            return "done";
        case Step::Failed:
            return "stopped";
    }
    return "unknown";
}
