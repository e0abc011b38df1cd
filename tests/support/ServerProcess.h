#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// A reference server in a child process that prints the port it listens on, on 127.0.0.1, as the last
// word of its first output line ("8123" or "port 8123"); stopped with SIGTERM when the object goes.
class ServerProcess {
public:
    // Starts argv[0] with the other items as arguments and waits up to `waitMs` for the port line.
    explicit ServerProcess(const std::vector<std::string>& argv, int waitMs = 20000);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not start or named no port in time.
    int port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace test_support
