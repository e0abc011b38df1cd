/*
 * Runs a TCP connection over POSIX sockets in bounded waits: the transfer loops try their system
 * call and, on a retriable errno, check the time-out and the abort flag, poll for up to 100 ms and
 * try again. open() connects in non-blocking mode, then returns the socket to blocking mode for
 * the transfers. Received bytes lie between m_cursor and m_end; fill() refills the buffer only
 * once the two meet, and the byte, line and small block reads draw from it. m_fd is -1 while
 * closed, which requireOpen() turns into an error before the descriptor is used.
 */
#include "src/net/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

const int kWakeMs = 100;
const size_t kMaxHostLength = 511;
const size_t kMaxLineLength = 1000000;

// Steady clock, so a change of the system time can neither stretch nor cut a time-out.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// EAGAIN is what an expired socket time-out reports and EINPROGRESS what a non-blocking connect
// reports at first, so neither may end an operation.
bool isRetriable(int err) {
    return err == EINTR || err == EAGAIN || err == ETIMEDOUT || err == EALREADY || err == EINPROGRESS;
}

bool setNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// Keep-alive and no-delay must hold; the 100 ms wake-ups are best effort.
bool setSocketOptions(int fd) {
    // 0 s and 100000 microseconds: a blocking recv or send gives up after 100 ms with EAGAIN,
    // which hands control back to the loop that checks time-out and abort.
    timeval wake{0, kWakeMs * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wake, sizeof wake);
    const int on = 1;
    return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

// Reading SO_ERROR also clears it, so whoever fetches the pending error has to act on it.
int pendingError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

}  // namespace

// Bytes 1 to 32 count as blanks. With "  example.com:8080" the host becomes "example.com" and the
// port 8080; host and port are written even when the result is false.
bool TcpSocket::parseAddress(const char* address, std::string& host, int& port) {
    while (*address >= 1 && static_cast<unsigned char>(*address) <= 32) ++address;
    const char* colon = std::strchr(address, ':');
    const size_t hostLength = colon ? size_t(colon - address) : std::strlen(address);
    host.assign(address, std::min(hostLength, kMaxHostLength));
    long number = 80;
    if (colon) {
        errno = 0;
        number = std::strtol(colon + 1, nullptr, 10);
        // An overflowing number becomes 0 so that the range check below rejects it, just as it
        // rejects "host:", where strtol finds no digits and gives 0.
        if (errno == ERANGE) number = 0;
    }
    port = int(number);
    return !host.empty() && number >= 1 && number <= 65535;
}

TcpSocket::~TcpSocket() {
    if (valid()) close(false);
}

// Keeps the pointer, not a copy, so the text must outlive the socket; the callers pass string
// literals. Returning false lets them fail and report in one statement.
bool TcpSocket::fail(const char* text) {
    m_error = text;
    return false;
}

bool TcpSocket::requireOpen() {
    return valid() || fail("not opened");
}

int TcpSocket::elapsedSince(int64_t startMs) const {
    return int(nowMs() - startMs);
}

bool TcpSocket::open(const char* address) {
    if (valid()) return fail("already opened");
    std::string host;
    int port = 0;
    if (!address || !parseAddress(address, host, port)) return fail("invalid address expression");

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(uint16_t(port));
    // A dotted address is used directly, anything else is looked up first. The lookup comes before
    // the connect timer starts, so m_timeoutMs does not cover it.
    if (inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1) {
        const std::string resolved = getHostAddress(host.c_str());
        if (resolved.empty() || inet_pton(AF_INET, resolved.c_str(), &peer.sin_addr) != 1)
            return fail("inet_pton failed");
    }

    const int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) return fail("socket create failed");
    // Holds the first failure, so that a single place below closes the new descriptor and m_fd
    // never sees a half-made connection.
    const char* problem = nullptr;
    if (!setSocketOptions(fd))
        problem = "setsocketoptions failed";
    else if (!setNonBlocking(fd, true))
        problem = "setnonblock failed";
    else if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && errno != EISCONN) {
        if (!isRetriable(errno)) {
            problem = "connect fail 2";
        } else {
            const int64_t start = nowMs();
            for (;;) {
                int err = 0;
                const int ready = waitSocket(fd, WAIT_WRITE, kWakeMs, &err);
                // A refused connection also ends the poll; only a pending error of 0 means that
                // the connect succeeded.
                if (ready == 1 && err == 0) break;
                if (ready != 0) {
                    problem = "connect fail";
                    break;
                }
                if (elapsedSince(start) >= m_timeoutMs) {
                    problem = "connect timed out";
                    break;
                }
                if (m_abort.load()) {
                    problem = "connect was aborted";
                    break;
                }
            }
        }
    }
    // From here on recv and send block in the kernel, for at most the 100 ms set in
    // setSocketOptions().
    if (!problem && !setNonBlocking(fd, false)) problem = "setnonblock failed";
    if (problem) {
        ::close(fd);
        return fail(problem);
    }
    m_address = address;
    m_cursor = m_end = 0;
    // Stored last, so valid() turns true only after the address is set and the buffer emptied.
    m_fd.store(fd);
    return true;
}

bool TcpSocket::shutdownBoth() {
    const int fd = m_fd.load();
    const int64_t start = nowMs();
    // With the default time-out of 300000 ms this gives 10000: closing waits 10 seconds at most.
    const int limit = std::min(m_timeoutMs, 10000);
    for (;;) {
        if (::shutdown(fd, SHUT_RDWR) == 0) return true;
        if (!isRetriable(errno) || m_abort.load() || elapsedSince(start) >= limit) return false;
        waitSocket(fd, WAIT_WRITE, kWakeMs, nullptr);
    }
}

bool TcpSocket::close(bool graceful) {
    if (!requireOpen()) return false;
    const int fd = m_fd.load();
    setNonBlocking(fd, true);
    bool ok = true;
    if (graceful) {
        ok = shutdownBoth();
    } else {
        // Lingering switched on with a time of 0 makes close drop unsent data and reset the
        // connection instead of ending it in order.
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    if (::close(fd) != 0) ok = false;
    m_fd.store(-1);
    m_cursor = m_end = 0;
    // abort() leaves its flag set, so it is cleared here; otherwise the next connection's waits
    // would end at once.
    m_abort.store(false);
    m_error = nullptr;
    return ok;
}

// Must not read while unread bytes remain, since a receive overwrites the buffer from its start. A
// failed receive leaves both positions at 0, an empty buffer.
bool TcpSocket::fill() {
    if (m_cursor < m_end) return true;
    const size_t got = receiveSome(m_buffer.get(), kBufferSize);
    m_cursor = 0;
    m_end = got;
    return got > 0;
}

// The clock starts anew with each call, so the time-out limits the wait for the next bytes, not
// the length of a whole block read. `most` must be above 0, because a result of 0 is taken as the
// end of the stream.
size_t TcpSocket::receiveSome(void* into, size_t most) {
    const int fd = m_fd.load();
    const int64_t start = nowMs();
    for (;;) {
        const ssize_t got = ::recv(fd, into, most, 0);
        if (got > 0) return size_t(got);
        const char* problem = nullptr;
        if (got == 0)
            problem = "end of stream";
        else if (!isRetriable(errno))
            problem = "recv failed";
        else if (elapsedSince(start) >= m_timeoutMs)
            problem = "recv timed out";
        else if (m_abort.load())
            problem = "recv was aborted";
        if (problem) {
            fail(problem);
            return 0;
        }
        waitSocket(fd, WAIT_READ, kWakeMs, nullptr);
    }
}

int TcpSocket::recvByte() {
    if (!requireOpen() || !fill()) return -1;
    return m_buffer[m_cursor++];
}

bool TcpSocket::recvSlow(void* destination, size_t n) {
    if (!requireOpen()) return false;
    // Whole runs of the buffer at a time, and straight into the destination while it still wants
    // kDirectReadSize bytes or more: the same bytes and the same failure points as fetching them one by one.
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (n > 0) {
        // Buffered bytes go first to keep the stream order. For 10000 bytes with 1000 buffered,
        // those are copied, then 9000 are asked for directly; if 6000 arrive, the last 3000 come
        // through the buffer, which may also take in bytes of the next frame.
        if (m_cursor == m_end && n >= kDirectReadSize) {
            const size_t got = receiveSome(out, n);
            if (got == 0) return false;
            out += got;
            n -= got;
            continue;
        }
        if (!fill()) return false;
        const size_t run = std::min(n, m_end - m_cursor);
        std::memcpy(out, m_buffer.get() + m_cursor, run);
        m_cursor += run;
        out += run;
        n -= run;
    }
    return true;
}

bool TcpSocket::recvLine(std::string& text) {
    text.clear();
    // A line that reaches the limit is returned as it is, and its remainder is read by the next
    // call.
    while (text.size() < kMaxLineLength) {
        const int byte = recvByte();
        if (byte < 0) return false;
        if (byte == '\n') break;
        text.push_back(char(byte));
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
}

// Steps back over a consumed byte and overwrites it, so no room is needed; right after a refill
// m_cursor is 0 and the call fails.
bool TcpSocket::undoRecvByte(uint8_t byte) {
    if (!requireOpen() || m_cursor == 0) return false;
    m_buffer[--m_cursor] = byte;
    return true;
}

bool TcpSocket::send(const void* data, size_t n) {
    if (!requireOpen()) return false;
    const int fd = m_fd.load();
    const uint8_t* pos = static_cast<const uint8_t*>(data);
    // One clock for the whole block, however many partial sends it takes. On failure a part may
    // already have gone out.
    const int64_t start = nowMs();
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE that could end the process.
        const ssize_t sent = ::send(fd, pos, n, MSG_NOSIGNAL);
        if (sent > 0) {
            pos += sent;
            n -= size_t(sent);
            continue;
        }
        if (sent < 0 && !isRetriable(errno)) return fail("send failed");
        if (elapsedSince(start) >= m_timeoutMs) return fail("send timed out");
        if (m_abort.load()) return fail("send was aborted");
        waitSocket(fd, WAIT_WRITE, kWakeMs, nullptr);
    }
    return true;
}

bool TcpSocket::setTimeout(int ms) {
    if (ms > 0) m_timeoutMs = ms;
    return true;
}

bool TcpSocket::abort() {
    m_abort.store(true);
    return true;
}

int TcpSocket::waitSocket(int fd, int kind, int ms, int* errorOut) {
    if (fd == -1) return -1;
    pollfd entry{fd, 0, 0};
    if (kind == WAIT_READ)
        entry.events = POLLIN;
    else if (kind == WAIT_WRITE)
        entry.events = POLLOUT;
    else if (kind == WAIT_ERROR)
        entry.events = POLLPRI;
    const int result = ::poll(&entry, 1, ms);
    // Saved at once, because the getsockopt in pendingError() may change errno.
    const int pollErrno = errno;
    if (errorOut) *errorOut = pendingError(fd);
    if (result > 0) return 1;
    if (result == 0) return 0;
    return isRetriable(pollErrno) ? 0 : -1;
}

// Returns the first IPv4 address found as dotted text, which open() feeds to inet_pton; an empty
// string stands for failure.
std::string TcpSocket::getHostAddress(const char* name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (!name || getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return std::string();
    char text[INET_ADDRSTRLEN] = {0};
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &first->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

std::string TcpSocket::getLocalHostName() {
    // One byte is held back from gethostname so that a cut name still ends in a zero.
    char name[512] = {0};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return std::string(name);
}

bool TcpSocket::startup() {
    return true;
}

void TcpSocket::cleanup() {}
