#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/net/LuaString.h"

// A growable byte array with independent read and write positions. Values inside are
// little-endian; strings are a 16-bit length followed by that many bytes. Reading past the end
// never fails: missing bytes read as zero and the read position still advances.
class ByteBuffer {
public:
    explicit ByteBuffer(size_t reserve = 0);
    virtual ~ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = default;
    ByteBuffer& operator=(const ByteBuffer&) = default;

    // Copies n bytes at the write position, growing the storage as needed.
    void append(const void* bytes, size_t n);
    // Copies n bytes from the read position, or n zero bytes when fewer remain; the read
    // position advances by n either way.
    void read(void* destination, size_t n);
    // Moves the read position forward by n without copying.
    void skip(size_t n) { m_readPos = uint32_t(m_readPos + n); }
    // Sets the data size to n (new bytes zero), the read position to 0 and the write position to n.
    void resize(size_t n);
    // Empties the data (capacity kept) and resets both positions.
    void clear();

    // A 16-bit length (0 when fewer than 2 bytes remain) and then that many bytes through read.
    ByteBuffer& operator>>(std::string& out);

    // The text's byte length modulo 65536 and that many bytes; a null text writes the length 0.
    void WriteString(const char* text);
    void WriteBool(bool value);
    // Extracts a string into the one process-wide scratch string (main thread only) and returns a
    // view of it, valid until the next call.
    LuaString ReadBinary();

    uint32_t rpos() const { return m_readPos; }
    uint32_t wpos() const { return m_writePos; }
    size_t size() const { return m_storage.size(); }
    const uint8_t* contents() const { return m_storage.data(); }
    uint8_t* contents() { return m_storage.data(); }

protected:
    // Little-endian values of `width` bytes (1, 2 or 4): appended at the write position, read at
    // the read position (0 when they do not fit), and overwritten in place (false and nothing
    // written when the position does not lie inside the data).
    void appendLE(uint32_t value, unsigned width);
    uint32_t readLE(unsigned width);
    bool putLE(uint32_t position, uint32_t value, unsigned width);

private:
    uint32_t m_readPos = 0;
    uint32_t m_writePos = 0;
    std::vector<uint8_t> m_storage;
};
