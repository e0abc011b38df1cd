/*
 * Runs the game connection on a worker thread and passes its results to the script handler on the
 * main thread. Requests enter m_commands as heap payloads; run() executes them, reads frames from
 * the socket and puts packets and connection changes into m_events, which onTick() empties one at
 * a time. Whoever pops an entry owns its payload. Packets the handler is done with return through
 * m_spares, so that the worker can fill them again.
 */
#include "src/net/ClientMgr.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <lua.hpp>
#include <thread>

#include "client.pb.h"
#include "client_cmd_id.pb.h"
#include "engine/base/Log.h"
#include "engine/script/LuaEngine.h"
#include "src/common/RuntimeServices.h"
#include "src/net/PacketFrame.h"
#include "src/net/ScriptNumber.h"
#include "src/net/ScriptReplyRewriter.h"
#include "src/script/handlers/ScriptEventDispatch.h"

using namespace pb::client::cmd_id;

namespace {

const int kWorkerTimeoutMs = 50000;
// The longest the idle loop waits before it looks again at the commands and the stop state.
const int kWorkerWaitMs = 50;

// A WorldPacket object when the binding module is open, else a light userdata.
void pushLentPacket(lua_State* L, WorldPacket* packet) {
    ScriptEventDispatch::PushLentObject(L, packet, "WorldPacket");
}

}  // namespace

ClientMgr::ClientMgr() : m_pusher(&pushLentPacket) {}

ClientMgr::~ClientMgr() {
    IOCmd command{0, nullptr};
    while (m_commands.pop(command)) freePayload(command);
    while (m_events.pop(command)) freePayload(command);
    while (m_spares.pop(command)) freePayload(command);
    unregisterScriptNetMsgHandler();
}

ClientMgr* ClientMgr::sharedClientMgr() {
    return RuntimeServices::Find(&RuntimeServices::clientMgr, "ClientMgr::sharedClientMgr");
}

void ClientMgr::freePayload(const IOCmd& command) {
    // The kind decides whether the payload is a pointer at all: EVENT_CONNECTED carries a flag in
    // that word, which must not be deleted.
    if (command.kind == CMD_PACKET)
        delete static_cast<WorldPacket*>(command.payload);
    else if (command.kind == CMD_CONNECT)
        delete static_cast<std::string*>(command.payload);
}

bool ClientMgr::shutdownThread() {
    // The stop is requested before the abort, so a worker woken from a socket wait finds its loop
    // condition false. A repeated call does not abort again.
    if (!ThreadBase::shutdownThread()) return false;
    m_socket.abort();
    return true;
}

int ClientMgr::run() {
    // Writing to a connection the peer has closed raises SIGPIPE, which ends the process by
    // default. Ignored, it becomes a failed send; the setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    srand48(long(std::time(nullptr)));
    m_socket.setTimeout(kWorkerTimeoutMs);
    try {
        while (getThreadState() != STATE_STOPPED) {
            IOCmd command{0, nullptr};
            while (getThreadState() != STATE_STOPPED && m_commands.pop(command)) executeCommand(command);
            if (!m_socket.valid()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerWaitMs));
                continue;
            }
            // A timeout or an error goes back to the top of the loop, so commands get their turn
            // before the next wait.
            if (TcpSocket::waitSocket(m_socket.fd(), TcpSocket::WAIT_READ, kWorkerWaitMs, nullptr) != 1) continue;
            // A burst costs one readiness wait: frames are read while the buffer holds bytes.
            while (readOneFrame() && m_socket.leftSize() > 0) {}
        }
    } catch (...) {}
    // Reached after a stop or an exception; no EVENT_CLOSED is queued here, so scripts are not
    // told of this close.
    if (m_socket.valid()) m_socket.close(true);
    return 0;
}

void ClientMgr::executeCommand(const IOCmd& command) {
    switch (command.kind) {
        case CMD_CONNECT: {
            std::unique_ptr<std::string> address(static_cast<std::string*>(command.payload));
            const bool opened = m_socket.open(address->c_str());
            // The result travels in the pointer word itself: false becomes null and true becomes
            // 1, which onTick() tests against null.
            pushEvent(EVENT_CONNECTED, reinterpret_cast<void*>(uintptr_t(opened)));
            break;
        }
        case CMD_CLOSE:
            // Only an open socket produces the event, so a second close request in a row tells the
            // scripts nothing.
            if (m_socket.valid()) {
                m_socket.close(true);
                pushEvent(EVENT_CLOSED, nullptr);
            }
            break;
        case CMD_PACKET: {
            std::unique_ptr<WorldPacket> packet(static_cast<WorldPacket*>(command.payload));
            // A failed send shows itself at the next read.
            if (packet && m_socket.valid()) SendFrame(m_socket, *packet);
            break;
        }
        default:
            break;
    }
}

bool ClientMgr::readOneFrame() {
    IOCmd spare{0, nullptr};
    std::unique_ptr<WorldPacket> reuse;
    // Without a spare, reuse stays null and ReadFrame makes a new packet.
    if (m_spares.pop(spare)) {
        m_spareCount.fetch_sub(1, std::memory_order_relaxed);
        reuse.reset(static_cast<WorldPacket*>(spare.payload));
    }
    std::unique_ptr<WorldPacket> packet = ReadFrame(m_socket, std::move(reuse));
    if (!packet) {
        // After a short read or an impossible length the start of the next frame is unknown, so
        // the connection is given up. Returning false also ends the burst loop in run().
        m_socket.close(true);
        pushEvent(EVENT_CLOSED, nullptr);
        return false;
    }
    pushEvent(CMD_PACKET, packet.release());
    return true;
}

void ClientMgr::recyclePacket(std::unique_ptr<WorldPacket> packet) {
    // A packet turned away here is freed with the parameter when the function returns.
    if (!packet || m_spareCount.load(std::memory_order_relaxed) >= kMaxSparePackets) return;
    // Counted before it is pushed: the worker subtracts after its pop, so the count cannot drop
    // below zero in between.
    m_spareCount.fetch_add(1, std::memory_order_relaxed);
    m_spares.push(IOCmd{CMD_PACKET, packet.release()});
}

void ClientMgr::pushEvent(uint32_t kind, void* payload) {
    m_events.push(IOCmd{kind, payload});
}

void ClientMgr::Connect(const char* address) {
    // The text is copied, so the caller's pointer need only last for this call; null becomes an
    // empty address.
    m_commands.push(IOCmd{CMD_CONNECT, new std::string(address ? address : "")});
}

void ClientMgr::Close() {
    m_commands.push(IOCmd{CMD_CLOSE, nullptr});
}

void ClientMgr::SendPacket(const WorldPacket& packet) {
    // An early test that spares the copy; the worker tests again, since the socket may close while
    // the packet waits in the queue.
    if (m_socket.valid()) m_commands.push(IOCmd{CMD_PACKET, new WorldPacket(packet)});
}

void ClientMgr::SendPacketExt(std::unique_ptr<WorldPacket> packet) {
    if (packet && m_socket.valid()) m_commands.push(IOCmd{CMD_PACKET, packet.release()});
}

void ClientMgr::SendPBMessage(uint16_t opcode, const google::protobuf::MessageLite& message) {
    const size_t size = message.ByteSizeLong();
    std::unique_ptr<WorldPacket> packet(new WorldPacket(opcode, size));
    // Sets the data size and write position first, because the serialiser writes straight into the
    // storage and moves neither.
    packet->resize(size);
    // Partial: the enter-game request may carry the empty certificate after a failed login.
    message.SerializePartialToArray(packet->contents(), int(size));
    SendPacketExt(std::move(packet));
}

void ClientMgr::SendPacketForLua(double messageId, const char* data, size_t length) {
    if (!m_socket.valid()) return;
    const uint32_t id = ScriptToUInt32(messageId);
    pb::client::lua_message_msg message;
    message.set_message_id(id);
    message.set_data(data ? std::string(data, length) : std::string());
    message.set_compressed(false);
    SendPBMessage(id < MSG_TYPE_SOCIAL_MSG_TYPE_BEGIN ? MSG_TYPE_LUA_MESSAGE_TO_GAME_SERVER
                                                      : MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER,
                  message);
}

void ClientMgr::registerScriptNetMsgHandler(int handler) {
    ReplaceScriptHandler(m_entry, handler);
    // Follows the entry that results, not the id passed in, so a registration that leaves no entry
    // keeps delivery switched off.
    m_scriptType = m_entry ? SCRIPT_TYPE_LUA : SCRIPT_TYPE_NONE;
}

void ClientMgr::unregisterScriptNetMsgHandler() {
    ReplaceScriptHandler(m_entry, 0);
    m_scriptType = SCRIPT_TYPE_NONE;
}

void ClientMgr::excuteScriptNetMsgHandler(WorldPacket* packet) {
    if (!packet || !m_entry || m_scriptType == SCRIPT_TYPE_NONE) return;
    ScriptEventDispatch::executeNetMsg(m_entry, packet, m_pusher);
}

void ClientMgr::setScriptPacketPusher(ScriptPacketPusher pusher) {
    // Null restores the default, so m_pusher can be called without a test.
    m_pusher = pusher ? pusher : &pushLentPacket;
}

void ClientMgr::setServerNameSource(std::function<std::string()> source) {
    m_serverNameSource = std::move(source);
}

void ClientMgr::onTick() {
    IOCmd event{0, nullptr};
    // One event per call: ten waiting packets need ten calls.
    if (!m_events.pop(event)) return;
    switch (event.kind) {
        case EVENT_CONNECTED: {
            engine::log("socket connect");
            WorldPacket packet(OPCODE_CONNECTED, 8);
            // The two flags can differ: the first is the result of the attempt, the second the
            // socket's state now, which may have changed while the event was queued.
            packet.WriteBool(event.payload != nullptr);
            packet.WriteBool(m_socket.valid());
            excuteScriptNetMsgHandler(&packet);
            break;
        }
        case EVENT_CLOSED: {
            engine::log("socket closed");
            WorldPacket packet(OPCODE_CLOSED, 0);
            excuteScriptNetMsgHandler(&packet);
            break;
        }
        case CMD_PACKET: {
            std::unique_ptr<WorldPacket> packet(static_cast<WorldPacket*>(event.payload));
            // The rewrite comes before the opcode is read, so the check below sees the number the
            // handler would get. A false result keeps the packet from the scripts.
            if (packet && RewriteForScripts(*packet, m_cert)) {
                // A script message numbered like one of the library's own events would pass for it (a
                // connection "lost" that is still open): it is dropped instead.
                const uint16_t opcode = packet->GetOpcode();
                if (opcode == OPCODE_CONNECTED || opcode == OPCODE_CLOSED)
                    engine::log("ClientMgr: dropped a script message numbered %u like the library's own event",
                                unsigned(opcode));
                else
                    excuteScriptNetMsgHandler(packet.get());
            }
            // Done for dropped packets too, and only after the handler has returned, because the
            // worker may overwrite the packet from here on.
            recyclePacket(std::move(packet));
            break;
        }
        default:
            break;
    }
}
