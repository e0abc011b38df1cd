/*
 * Starts a server program with its standard output on a pipe and takes the port number from the
 * first line it prints. The constructor blocks until that line comes, the output ends or the wait
 * runs out; the destructor stops the child and collects it.
 */
#include "tests/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/ChildProcess.h"

namespace test_support {

namespace {

// The first line the server writes, or "" when none comes within waitMs.
std::string readFirstLine(int fd, int waitMs) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, waitMs) != 1) return std::string();
        char chunk[64];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return std::string();
        line.append(chunk, static_cast<size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

// The number that ends the line, or 0.
int portOf(const std::string& line) {
    const size_t last = line.find_last_not_of("0123456789");
    // For "port 8123" the last non-digit is at 4, so the number starts at 5; "8123" has none and
    // starts at 0. A line that ends in a non-digit leaves nothing to convert and gives 0.
    const size_t start = last == std::string::npos ? 0 : last + 1;
    return start < line.size() ? std::atoi(line.c_str() + start) : 0;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv, int waitMs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    m_pid = startProgram(argv, -1, fds[1]);
    // With this copy closed, a server that exits early ends the read at once instead of using up
    // waitMs.
    close(fds[1]);
    if (m_pid > 0) m_port = portOf(readFirstLine(fds[0], waitMs));
    close(fds[0]);
}

ServerProcess::~ServerProcess() {
    // The guard matters because kill with a pid of -1 signals every process this user may signal.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

}  // namespace test_support
