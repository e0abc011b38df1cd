#pragma once

#include <cstdint>
#include <string>

#include "host/program/HostDriver.h"

struct lua_State;
class HostLog;
class WorldPacket;

// Plays the login scripts' part against the game server: registers a native network handler in the
// script host's handler registry, as the scripts would register theirs, and answers each packet the
// connection manager hands it with the next request: log in, move to the gate the reply names,
// present the session certificate, take the role list, select the first role the list allows and
// send one script message through the tunnel, whose echo shows the game was entered; then it closes
// the connection. The application's frame hook delivers the packets, one per frame. Each step is
// logged; the password never is.
class HostLoginDriver : public HostDriver {
public:
    HostLoginDriver(HostLog& log, std::string server, std::string user);
    ~HostLoginDriver() override;  // gives the network handler slot back
    HostLoginDriver(const HostLoginDriver&) = delete;
    HostLoginDriver& operator=(const HostLoginDriver&) = delete;

    // Reads the password from the environment and connects to the login service.
    void start() override;
    // One line for the closing summary: how far the login came.
    void logSummary() const override;

private:
    enum class Step {
        NotStarted,
        ConnectingToLogin,
        LoggingIn,
        LeavingLogin,
        ConnectingToGate,
        EnteringGame,
        WaitingForRoles,
        WaitingForEcho,
        Closing,
        Done,
        Failed,
    };

    static int onPacket(lua_State* L);
    void handle(WorldPacket& packet);
    void onConnected(WorldPacket& packet);
    void onLoginReply(WorldPacket& packet);
    void onAuthReply(WorldPacket& packet);
    void onRoleList(WorldPacket& packet);
    void onEcho(WorldPacket& packet);
    void fail(const std::string& reason);
    static const char* stepName(Step step);

    HostLog& m_log;
    const std::string m_server;
    const std::string m_user;
    std::string m_password;  // held from start() until the login request is sent, then wiped
    std::string m_gate;
    Step m_step = Step::NotStarted;
    std::string m_failure;
    uint32_t m_roleCount = 0;
    uint32_t m_roleId = 0;
    std::string m_roleName;
    bool m_reachedRoleList = false;
    bool m_enteredGame = false;
};
