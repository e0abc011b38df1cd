/*
 * Drives a TcpSocket against real loopback sockets and checks its results, error texts and timing.
 * Tests that need a connection use a fixture that opens the socket and then accepts it, so the
 * test holds both ends. Another fixture fills a listener's queue so that a connect has to wait.
 * Where one side must act while the other blocks, a helper thread does it and is joined before its
 * results are read. Error texts are checked right after the call that set them, since a later call
 * can replace them.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "src/net/TcpSocket.h"
#include "tests/net/LocalListener.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops the fraction, so a result of 300 means that at least 300 full milliseconds have
// passed. The steady clock keeps the bounds valid when the system time is changed.
int millisecondsSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A socket connected to a listener whose accepted end the test drives.
class ConnectedSocket : public ::testing::Test {
protected:
    // The order works on one thread because the kernel completes the handshake in the listen
    // queue, so open returns before accept is called. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_NE(listener.port(), 0);
        ASSERT_TRUE(socket.open(listener.address().c_str())) << socket.error();
        ASSERT_TRUE(listener.accept());
    }
    // Declared before the socket, so it is destroyed after it.
    LocalListener listener;
    TcpSocket socket;
};

TEST(TcpSocketTest, AddressExpressions) {
    LocalListener listener;
    const std::string port = std::to_string(listener.port());
    // The bad ports must be refused, not wrapped: cut to 16 bits, 70000 would become 4464 and -5
    // would become 65531, both usable ports. The twenty-digit one does not fit 64 bits either.
    const struct {
        std::string address;
        const char* error;  // null: connects
    } cases[] = {
        {"127.0.0.1:" + port, nullptr},
        {" \t127.0.0.1:" + port, nullptr},
        {"localhost:" + port, nullptr},
        {"127.0.0.1:" + port + "xyz", nullptr},  // leading digits of the port count
        {"127.0.0.1:0", "invalid address expression"},
        {"127.0.0.1:70000", "invalid address expression"},
        {"127.0.0.1:-5", "invalid address expression"},
        {"127.0.0.1:99999999999999999999", "invalid address expression"},
        {":" + port, "invalid address expression"},
        {"", "invalid address expression"},
        {"   ", "invalid address expression"},
    };
    for (const auto& c : cases) {
        TcpSocket socket;
        const bool opened = socket.open(c.address.c_str());
        if (!c.error) {
            EXPECT_TRUE(opened) << c.address << ": " << socket.error();
            // The address is kept exactly as given, with its leading blanks and any text after the
            // port.
            EXPECT_EQ(socket.address(), c.address);
            // Takes this case's connection out of the queue, so the next case starts with nothing
            // waiting.
            EXPECT_TRUE(listener.accept());
        } else {
            EXPECT_FALSE(opened) << c.address;
            EXPECT_STREQ(socket.error(), c.error) << c.address;
            EXPECT_FALSE(socket.valid());
        }
    }
    TcpSocket socket;
    EXPECT_FALSE(socket.open(nullptr));
    EXPECT_STREQ(socket.error(), "invalid address expression");
}

TEST(TcpSocketTest, AddressWithoutPortUsesPort80) {
    // Binding port 80 needs privileges; where it is free and allowed the test proves the default.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    // Lets the bind succeed while old connections on port 80 are still in TIME_WAIT.
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(probe, 1) != 0) {
        ::close(probe);
        GTEST_SKIP() << "port 80 cannot be bound here";
    }
    TcpSocket socket;
    // Nobody accepts on the probe. Its backlog is enough for the connect to complete, and success
    // shows that the missing port was taken as 80.
    EXPECT_TRUE(socket.open("127.0.0.1")) << socket.error();
    ::close(probe);
}

TEST(TcpSocketTest, RefusedConnectAndClosedSocketErrors) {
    LocalListener refusing(false);
    TcpSocket socket;
    EXPECT_FALSE(socket.open(refusing.address().c_str()));
    // Copied into a string because the calls below set a new error text. Either connect text is
    // accepted.
    const std::string error = socket.error();
    EXPECT_TRUE(error == "connect fail 2" || error == "connect fail") << error;
    EXPECT_FALSE(socket.valid());
    EXPECT_EQ(socket.fd(), -1);

    char byte;
    // The calls run while the array is built, in the order written. recvByte reports failure as -1
    // and not as false, hence the comparison.
    const struct {
        const char* name;
        bool result;
    } calls[] = {
        {"recv", socket.recv(&byte, 1)}, {"recvByte", socket.recvByte() != -1},
        {"send", socket.send("x", 1)},   {"undoRecvByte", socket.undoRecvByte('x')},
        {"close", socket.close(true)},
    };
    for (const auto& call : calls) {
        EXPECT_FALSE(call.result) << call.name;
    }
    // Only the text left by the last call, close, is checked here.
    EXPECT_STREQ(socket.error(), "not opened");
}

// A listener that never accepts, with its accept queue already full: further connects stall.
class StalledListener : public ::testing::Test {
protected:
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname then tells
    // which one it was. It must be read before the fillers connect, as they reuse the same address
    // structure.
    void SetUp() override {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::listen(m_fd, 0), 0);
        ASSERT_EQ(::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_address = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        // The fillers are non-blocking, so those that find the queue full return at once and do
        // not hang the setup. Their connect results are ignored, because the poll below checks
        // what matters.
        for (int& filler : m_fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        }
        // The queue is full once a connection waits in it (a backlog of 0 holds one).
        pollfd queued{m_fd, POLLIN, 0};
        ASSERT_EQ(::poll(&queued, 1, 2000), 1);
    }
    // Runs even when SetUp stopped at a failed ASSERT. Descriptors not created by then are still
    // -1, and close merely returns an error for them.
    void TearDown() override {
        for (int filler : m_fillers) ::close(filler);
        ::close(m_fd);
    }
    int m_fd = -1;
    int m_fillers[4] = {-1, -1, -1, -1};
    std::string m_address;
};

// Both ways out of a stalled connect: the socket's own timeout, and an abort from another thread.
// The lower bound proves that the first open really waited its 300 ms.
TEST_F(StalledListener, ConnectTimesOutOrIsAborted) {
    TcpSocket timed;
    timed.setTimeout(300);
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(timed.open(m_address.c_str()));
    EXPECT_STREQ(timed.error(), "connect timed out");
    EXPECT_GE(millisecondsSince(start), 300);
    EXPECT_FALSE(timed.valid());

    TcpSocket aborted;
    std::thread aborter([&] {
        // Gives open on the main thread time to start waiting before the abort comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        aborted.abort();
    });
    start = Clock::now();
    EXPECT_FALSE(aborted.open(m_address.c_str()));
    aborter.join();
    EXPECT_STREQ(aborted.error(), "connect was aborted");
    // The abort comes after about 150 ms, so staying under a second shows that it woke the waiting
    // connect.
    EXPECT_LT(millisecondsSince(start), 1000);
}

TEST_F(ConnectedSocket, SecondOpenFailsAndCloseClearsTheError) {
    // The refused second open leaves the first connection usable, as the valid check shows.
    EXPECT_FALSE(socket.open(listener.address().c_str()));
    EXPECT_STREQ(socket.error(), "already opened");
    EXPECT_TRUE(socket.valid());
    EXPECT_FALSE(socket.undoRecvByte('x'));  // nothing consumed yet
    EXPECT_TRUE(socket.close(true));
    EXPECT_STREQ(socket.error(), "");
    EXPECT_FALSE(socket.valid());
}

// A line ends at the newline, and a carriage return before it is dropped too, so both line endings
// give clean text.
TEST_F(ConnectedSocket, ReadsThroughTheBuffer) {
    ASSERT_TRUE(listener.sendBytes("abc\r\nnext\nXYZW"));
    std::string line;
    ASSERT_TRUE(socket.recvLine(line));
    EXPECT_EQ(line, "abc");
    ASSERT_TRUE(socket.recvLine(line));
    EXPECT_EQ(line, "next");
    EXPECT_EQ(socket.recvByte(), 'X');
    // The byte put back need not be the one read: X was consumed, Q takes its place and is read
    // next. The buffered count returns to four: Q, Y, Z and W.
    EXPECT_TRUE(socket.undoRecvByte('Q'));
    EXPECT_EQ(socket.leftSize(), 4);
    char rest[4];
    ASSERT_TRUE(socket.recv(rest, 4));
    EXPECT_EQ(std::string(rest, 4), "QYZW");
    EXPECT_EQ(socket.leftSize(), 0);
}

TEST_F(ConnectedSocket, LargeReadSpansManyBufferFills) {
    std::string sent(20000, '\0');
    // Multiplying by 7, an odd number, runs through all 256 byte values before repeating, so data
    // shifted by fewer than 256 bytes would not match.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7);
    // Writing on its own thread lets recv drain the connection meanwhile, so the test does not
    // depend on the kernel buffers holding all 20000 bytes.
    std::thread writer([&] { listener.sendBytes(sent); });
    std::string got(sent.size(), '\0');
    EXPECT_TRUE(socket.recv(&got[0], got.size())) << socket.error();
    writer.join();
    EXPECT_EQ(got, sent);
}

TEST_F(ConnectedSocket, PeerCloseEndsTheStream) {
    ASSERT_TRUE(listener.sendBytes("ab"));
    listener.closePeer();
    char three[3];
    // recv succeeds only with the full count: two bytes followed by the peer's close are a failure
    // for a request of three.
    EXPECT_FALSE(socket.recv(three, 3));
    EXPECT_STREQ(socket.error(), "end of stream");
    EXPECT_TRUE(socket.valid());  // the owner decides when to close

    std::string line;
    EXPECT_FALSE(socket.recvLine(line));
}

// A timeout does not discard what was read: the line keeps "part". The wait of at least 300 ms
// also shows that the later 0 and -5 did not replace the first timeout.
TEST_F(ConnectedSocket, SilentPeerTimesOutAndTheLineStaysPartial) {
    socket.setTimeout(300);
    socket.setTimeout(0);   // ignored
    socket.setTimeout(-5);  // ignored
    ASSERT_TRUE(listener.sendBytes("part"));
    std::string line;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(socket.recvLine(line));
    const int waited = millisecondsSince(start);
    EXPECT_STREQ(socket.error(), "recv timed out");
    EXPECT_EQ(line, "part");
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 2000);
}

// An abort must wake a read that is already waiting, and it keeps failing later reads until the
// socket is closed.
TEST_F(ConnectedSocket, AbortFromAnotherThreadEndsAWaitingRead) {
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        socket.abort();
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(socket.recvByte(), -1);
    const int waited = millisecondsSince(start);
    aborter.join();
    EXPECT_STREQ(socket.error(), "recv was aborted");
    EXPECT_LT(waited, 1000);

    // The flag stays until close and then is cleared: a fresh connection waits normally again.
    EXPECT_EQ(socket.recvByte(), -1);
    EXPECT_STREQ(socket.error(), "recv was aborted");
    EXPECT_TRUE(socket.close(false));
    ASSERT_TRUE(socket.open(listener.address().c_str()));
    ASSERT_TRUE(listener.accept());
    socket.setTimeout(250);
    // The new peer is silent as well, so "recv timed out" in place of "recv was aborted" proves
    // that the flag is gone.
    EXPECT_EQ(socket.recvByte(), -1);
    EXPECT_STREQ(socket.error(), "recv timed out");
}

TEST_F(ConnectedSocket, SendReachesThePeer) {
    std::string block(100000, 'k');
    std::vector<uint8_t> got;
    // The peer reads in parallel, because send could otherwise block once the kernel buffers are
    // full. The result is looked at only after the join.
    std::thread reader([&] { listener.readBytes(block.size(), got); });
    EXPECT_TRUE(socket.send(block.data(), block.size())) << socket.error();
    reader.join();
    EXPECT_EQ(got.size(), block.size());
}

TEST_F(ConnectedSocket, SendToAResetPeerFails) {
    listener.closePeer();
    std::string block(1 << 16, 'k');
    bool sent = true;
    // The first sends may still succeed, since the kernel takes the data before the peer's reset
    // arrives. Up to 50 blocks of 65536 bytes, about 3.3 million in all, give the failure time to
    // show.
    for (int i = 0; i < 50 && sent; ++i) sent = socket.send(block.data(), block.size());
    EXPECT_FALSE(sent);
    EXPECT_STREQ(socket.error(), "send failed");
}

// waitSocket gives -1 for a bad descriptor, 0 when the time runs out and 1 when the socket is
// ready.
TEST(TcpSocketTest, WaitSocketAndNames) {
    // Starts at a non-zero value, so the 0 expected below must have been written by a call.
    int err = 7;
    EXPECT_EQ(TcpSocket::waitSocket(-1, TcpSocket::WAIT_READ, 10, &err), -1);
    LocalListener listener;
    TcpSocket socket;
    ASSERT_TRUE(socket.open(listener.address().c_str()));
    ASSERT_TRUE(listener.accept());
    EXPECT_EQ(TcpSocket::waitSocket(socket.fd(), TcpSocket::WAIT_READ, 10, &err), 0);
    EXPECT_EQ(TcpSocket::waitSocket(socket.fd(), TcpSocket::WAIT_WRITE, 10, &err), 1);
    EXPECT_EQ(err, 0);
    ASSERT_TRUE(listener.sendBytes("x"));
    // The error pointer is optional.
    EXPECT_EQ(TcpSocket::waitSocket(socket.fd(), TcpSocket::WAIT_READ, 1000, nullptr), 1);

    EXPECT_EQ(TcpSocket::getHostAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(TcpSocket::getHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(TcpSocket::getHostAddress(nullptr), "");
    EXPECT_FALSE(TcpSocket::getLocalHostName().empty());
    EXPECT_TRUE(TcpSocket::startup());
}

}  // namespace
