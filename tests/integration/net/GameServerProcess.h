#pragma once

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The reference game server (servers/game) in a child process on 127.0.0.1 with a port the
// system picks; stopped with SIGTERM when the object goes.
class GameServerProcess
{
public:
    explicit GameServerProcess(std::vector<std::string> extraArgs = {})
    {
        std::vector<std::string> args = {BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/servers/game/game_server.py",
                                         "--pb-dir", BRAMBLE_BINARY_DIR "/proto/python"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(out[1]);
        m_port = readPort(out[0]);
        ::close(out[0]);
    }
    ~GameServerProcess()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    // The server's first output line is its port.
    static int readPort(int fd)
    {
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 20000) != 1)
                return 0;
            char chunk[64];
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got <= 0)
                return 0;
            line.append(chunk, size_t(got));
        }
        return std::atoi(line.c_str());
    }

    pid_t m_pid = -1;
    int m_port = 0;
};
