#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// One IPv4 TCP connection for the network worker: connect with a time-out, reads through a 64 KB
// receive buffer (one system call takes in as much as the kernel holds, up to 64 KB, and frames are
// cut from it), whole-block sends. Every wait wakes at least every 100 ms so that
// abort() from another thread ends it. Failures leave a short error text and never throw.
class TcpSocket {
public:
    enum WaitKind {
        WAIT_READ = 0,
        WAIT_WRITE = 1,
        WAIT_ERROR = 2,
    };

    TcpSocket() = default;
    ~TcpSocket();  // an open socket is closed the non-graceful way
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to "host:port" (port 80 without a colon); leading blanks are skipped.
    bool open(const char* address);
    // Graceful: shuts down both directions first. Not graceful: resets the connection. Always
    // leaves the socket closed with an empty error text; the result tells whether shutdown and
    // close succeeded.
    bool close(bool graceful);

    // Reads exactly n bytes.
    bool recv(void* destination, size_t n) {
        if (n <= m_end - m_cursor && valid()) {  // the common case of small reads: all buffered
            std::memcpy(destination, m_buffer.get() + m_cursor, n);
            m_cursor += n;
            return true;
        }
        return recvSlow(destination, n);
    }
    // One byte 0 to 255, or -1.
    int recvByte();
    // One line without its line feed and one trailing carriage return (at most 1000000 bytes).
    bool recvLine(std::string& text);
    // Puts one byte back in front of the unread bytes; only where a consumed byte was.
    bool undoRecvByte(uint8_t byte);
    bool send(const void* data, size_t n);

    bool valid() const { return m_fd.load(std::memory_order_relaxed) != -1; }
    int leftSize() const { return int(m_end - m_cursor); }
    bool setTimeout(int ms);
    bool abort();  // safe from any thread
    const char* error() const { return m_error ? m_error : ""; }
    const std::string& address() const { return m_address; }
    int fd() const { return m_fd.load(std::memory_order_relaxed); }

    // One poll: 1 ready, 0 timed out or a retriable failure, -1 failure. errorOut, when given,
    // receives the socket's pending error.
    static int waitSocket(int fd, int kind, int ms, int* errorOut);
    // Splits "host:port" as open() reads it: leading blanks skipped, the host cut to 511 bytes, port
    // 80 without a colon. False for an empty host or a port outside 1 to 65535.
    static bool parseAddress(const char* address, std::string& host, int& port);
    static std::string getHostAddress(const char* name);
    static std::string getLocalHostName();
    static bool startup();
    static void cleanup();

private:
    static const size_t kBufferSize = 65536;
    // A read of at least this many bytes that finds the buffer empty goes straight to its
    // destination: no second copy of large frame data.
    static const size_t kDirectReadSize = 4096;

    bool recvSlow(void* destination, size_t n);
    // Makes sure at least one unread byte is in the buffer, waiting for the peer as needed.
    bool fill();
    // One system receive of up to `most` bytes, waiting in 100 ms steps; 0 on failure (error set).
    size_t receiveSome(void* into, size_t most);
    bool fail(const char* text);
    bool requireOpen();
    bool shutdownBoth();
    int elapsedSince(int64_t startMs) const;

    std::atomic<int> m_fd{-1};  // written by the owning thread; read unlocked by others to test validity
    std::string m_address;
    const char* m_error = nullptr;
    int m_timeoutMs = 300000;
    std::atomic<bool> m_abort{false};  // set from any thread, read between waits
    std::unique_ptr<uint8_t[]> m_buffer{new uint8_t[kBufferSize]};
    size_t m_cursor = 0;  // next unread byte
    size_t m_end = 0;     // end of the received bytes
};
