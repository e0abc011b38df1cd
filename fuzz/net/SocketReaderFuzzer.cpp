// Arbitrary bytes sent by a peer on 127.0.0.1 and then the end of the stream, read by the socket's
// reader: as frames, as lines, or byte by byte with bytes put back, as the first input byte chooses.
// Every read must end when the stream does, with nothing read past what arrived.
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "src/net/PacketFrame.h"
#include "src/net/TcpSocket.h"
#include "tests/net/LocalListener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static LocalListener listener;
    TcpSocket socket;
    socket.setTimeout(5000);
    if (!socket.open(listener.address().c_str()) || !listener.accept()) __builtin_trap();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::thread peer([&] {
        listener.sendBytes(bytes);
        listener.closePeer();
    });
    size_t consumed = 0;
    switch (data[0] % 3) {
        case 0:
            while (std::unique_ptr<WorldPacket> packet = ReadFrame(socket)) consumed += packet->size() + 3;
            break;
        case 1: {
            std::string line;
            while (socket.recvLine(line)) consumed += line.size() + 1;
            break;
        }
        default:
            for (int byte = socket.recvByte(), turn = 0; byte >= 0; byte = socket.recvByte(), ++turn) {
                if (turn % 3 == 1 && !socket.undoRecvByte(uint8_t(byte)))
                    __builtin_trap();
                else if (turn % 3 != 1)
                    ++consumed;
            }
            break;
    }
    peer.join();
    if (consumed > bytes.size() || socket.leftSize() < 0) __builtin_trap();
    socket.close(false);
    return 0;
}
