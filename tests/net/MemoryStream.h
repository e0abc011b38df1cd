#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A byte stream in memory with the socket's recv and send shape, for driving the framing code.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t cursor = 0;
    int sendCalls = 0;

    bool recv(void* destination, size_t n) {
        if (bytes.size() - cursor < n) return false;
        std::memcpy(destination, bytes.data() + cursor, n);
        cursor += n;
        return true;
    }
    bool send(const void* data, size_t n) {
        ++sendCalls;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return true;
    }
};
