#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "auth.pb.h"
#include "src/common/FastQueue.h"
#include "src/common/ThreadPool.h"
#include "src/net/TcpSocket.h"
#include "src/net/WorldPacket.h"
#include "src/script/handlers/ScriptHandlerEntry.h"

struct lua_State;

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

// The one connection to the game server. Its run() loop works on a pool thread and does all
// socket work; the main thread talks to it through two command queues and, once a frame, takes
// at most one event in onTick() and hands it as a packet to the script's network handler.
class ClientMgr : public ThreadBase {
public:
    // IOCmd kinds between the main thread and the worker.
    enum {
        CMD_PACKET = 0,       // to the worker: send this WorldPacket; to the main thread: a packet arrived
        CMD_CONNECT = 1,      // to the worker: a heap std::string with the address, freed by the worker
        CMD_CLOSE = 2,        // to the worker
        EVENT_CONNECTED = 3,  // to the main thread: the payload word is the success flag
        EVENT_CLOSED = 4,     // to the main thread: the connection was closed or lost
    };

    // Opcodes of the library's own events for the scripts, never on the wire.
    enum EPseudoOpcode : uint16_t {
        OPCODE_CONNECTED = 10000,  // bool connect succeeded, bool socket open now
        OPCODE_CLOSED = 10001,     // empty
    };

    // How a packet is pushed onto the script stack for the handler: by default a WorldPacket object
    // of the binding module (a light userdata while the module is not open).
    using ScriptPacketPusher = void (*)(lua_State* L, WorldPacket* packet);

    ClientMgr();
    ~ClientMgr() override;  // the worker must have stopped; queued payloads are freed

    // The live runtime's connection manager; null, with a log line, when no runtime is running.
    static ClientMgr* sharedClientMgr();

    // Any thread: stops the worker loop and aborts the socket's waits. False when already stopping.
    bool shutdownThread() override;
    int run() override;

    // Main thread.
    void Connect(const char* address);
    void Close();
    // Queues a copy when the socket is open; the caller keeps its packet.
    void SendPacket(const WorldPacket& packet);
    // Queues the packet itself when the socket is open; otherwise it is dropped.
    void SendPacketExt(std::unique_ptr<WorldPacket> packet);
    void SendPBMessage(uint16_t opcode, const google::protobuf::MessageLite& message);
    // Wraps the bytes in a lua_message_msg: opcode 51 for message ids below 2000, else 2003.
    void SendPacketForLua(double messageId, const char* data, size_t length);

    // Login and roles: nothing is sent for a null text or while the socket is closed.
    void SendLoginPacket(const char* username, const char* password);
    void SendPlatformLoginPacket(const char* platform, const char* username, const char* password, const char* extra);
    void SendRegisterPacket(const char* username, const char* password);
    void SendEnterGamePacket();
    void SendSelRole(double roleId);
    void SendCreateRole(const char* name, double kind, double unused);

    // handler: an id from the script host's handler registry; it replaces (and removes) any
    // previous handler.
    void registerScriptNetMsgHandler(int handler);
    void unregisterScriptNetMsgHandler();
    // Calls the handler with the packet, lent for the call only.
    void excuteScriptNetMsgHandler(WorldPacket* packet);
    void setScriptPacketPusher(ScriptPacketPusher pusher);

    // Delivers at most one event from the worker to the script handler.
    void onTick();
    // For tests and diagnostics: the worker's events not yet delivered.
    size_t pendingEventCount() const { return m_events.size(); }
    void enterBackground(bool background) { m_background = background; }
    c_auth_session_cert GetMyAuthSession() const { return m_cert; }
    // Where the enter-game request takes the server name chosen on the platform service.
    void setServerNameSource(std::function<std::string()> source);

private:
    enum ScriptType {
        SCRIPT_TYPE_NONE = 0,
        SCRIPT_TYPE_LUA = 1,
    };

    void executeCommand(const IOCmd& command);
    bool readOneFrame();
    void pushEvent(uint32_t kind, void* payload);
    static void freePayload(const IOCmd& command);

    FastQueue<IOCmd, Mutex, 32> m_commands;  // main thread -> worker, guarded by its own mutex
    FastQueue<IOCmd, Mutex, 32> m_events;    // worker -> main thread, guarded by its own mutex
    // Packets the main thread is done with, handed back for the worker to read frames into (main
    // thread -> worker, guarded by its own mutex); at most kMaxSparePackets wait there.
    FastQueue<IOCmd, Mutex, 32> m_spares;
    std::atomic<int> m_spareCount{0};
    static constexpr int kMaxSparePackets = 8;
    void recyclePacket(std::unique_ptr<WorldPacket> packet);
    TcpSocket m_socket;  // worker only, but for valid() and abort()

    // Main thread only.
    c_auth_session_cert m_cert;
    CCNetMsgScriptHandlerEntry* m_entry = nullptr;  // retained while registered
    ScriptType m_scriptType = SCRIPT_TYPE_NONE;
    ScriptPacketPusher m_pusher;
    std::function<std::string()> m_serverNameSource;
    bool m_background = false;
};
