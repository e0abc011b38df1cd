#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

// A listening socket on 127.0.0.1 with a port the system picks, for tests that play the peer.
class LocalListener {
public:
    // listen=false binds the port without listening, so connecting to it is refused.
    explicit LocalListener(bool listen = true) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || (listen && ::listen(m_fd, 8) != 0) ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LocalListener() {
        closePeer();
        ::close(m_fd);
    }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Accepts the next connection, waiting up to timeoutMs; false when none came.
    bool accept(int timeoutMs = 5000) {
        if (!readable(m_fd, timeoutMs)) return false;
        closePeer();
        m_peer = ::accept(m_fd, nullptr, nullptr);
        return m_peer >= 0;
    }
    bool sendBytes(const std::string& bytes) {
        return ::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads exactly n bytes from the peer, waiting up to timeoutMs for each piece.
    bool readBytes(size_t n, std::vector<uint8_t>& out, int timeoutMs = 5000) {
        out.clear();
        while (out.size() < n) {
            if (!readable(m_peer, timeoutMs)) return false;
            uint8_t chunk[4096];
            const ssize_t got = ::recv(m_peer, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (got <= 0) return false;
            out.insert(out.end(), chunk, chunk + got);
        }
        return true;
    }
    // The framing reader's source shape, so tests can read whole frames the client sent.
    bool recv(void* destination, size_t n) {
        std::vector<uint8_t> bytes;
        if (!readBytes(n, bytes)) return false;
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(destination));
        return true;
    }
    void closePeer() {
        if (m_peer >= 0) ::close(m_peer);
        m_peer = -1;
    }

private:
    // Waits for fd to be readable; a wait cut short by a signal (a fuzzer's timer) goes on.
    static bool readable(int fd, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, left > 0 ? left : 0);
            if (ready == 1) return true;
            if (ready == 0 || errno != EINTR || left <= 0) return false;
        }
    }

    int m_fd = -1;
    int m_peer = -1;
    int m_port = 0;
};
