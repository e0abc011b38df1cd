// Arbitrary text as a gate address "host:port": what the reader accepts has a host without leading
// blanks of at most 511 bytes and a port from 1 to 65535, and reads back the same when written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/net/TcpSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);  // read up to its first zero byte
    std::string host;
    int port = 0;
    if (!TcpSocket::parseAddress(address.c_str(), host, port)) return 0;
    if (host.empty() || host.size() > 511 || static_cast<unsigned char>(host[0]) <= 32 || port < 1 || port > 65535)
        __builtin_trap();
    if (host.find(':') != std::string::npos) __builtin_trap();
    std::string again;
    int againPort = 0;
    const std::string written = host + ":" + std::to_string(port);
    if (!TcpSocket::parseAddress(written.c_str(), again, againPort) || again != host || againPort != port)
        __builtin_trap();
    return 0;
}
