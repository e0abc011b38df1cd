#pragma once

#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>

#include "src/net/TcpSocket.h"
#include "tests/net/LocalListener.h"

// A TcpSocket connected over 127.0.0.1 to a peer thread that sends the same block of bytes over
// and over, so a reader always finds the stream it expects.
class LoopbackFeed {
public:
    explicit LoopbackFeed(std::string block) : m_block(std::move(block)) {
        m_socket.open(m_listener.address().c_str());
        m_listener.accept();
        m_writer = std::thread([this] {
            while (!m_stop.load() && m_listener.sendBytes(m_block)) {}
        });
    }
    ~LoopbackFeed() {
        m_stop.store(true);
        m_socket.close(false);  // the reset ends the writer's blocked send
        m_writer.join();
    }

    TcpSocket& socket() { return m_socket; }

private:
    std::string m_block;
    LocalListener m_listener;
    TcpSocket m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};
