#pragma once

#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"

// The reference game server (servers/game) in a child process on 127.0.0.1 with a port the
// system picks; stopped with SIGTERM when the object goes.
class GameServerProcess : public test_support::ServerProcess {
public:
    explicit GameServerProcess(const std::vector<std::string>& extraArgs = {})
        : test_support::ServerProcess(commandLine(extraArgs)) {}

    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

private:
    static std::vector<std::string> commandLine(const std::vector<std::string>& extraArgs) {
        std::vector<std::string> args = {BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/servers/game/game_server.py", "--pb-dir",
                                         BRAMBLE_BINARY_DIR "/proto/python"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return args;
    }
};
