/*
 * Stores values as little-endian bytes in one growing array and reads them back from a separate
 * position. Every typed write goes through append, which keeps the write position equal to the
 * data size, and every typed read goes through read, which settles what a short buffer yields.
 * Only putLE changes bytes in place, leaving both positions alone.
 */
#include "src/net/ByteBuffer.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "src/common/Log.h"

ByteBuffer::ByteBuffer(size_t reserve) {
    m_storage.reserve(reserve);
}

void ByteBuffer::append(const void* bytes, size_t n) {
    if (n == 0) return;
    const size_t end = size_t(m_writePos) + n;
    // Bytes of this very buffer (a packet appended to itself) are taken by their place, since growing
    // the storage may move them.
    const auto source = reinterpret_cast<uintptr_t>(bytes);
    const auto begin = reinterpret_cast<uintptr_t>(m_storage.data());
    const bool own = !m_storage.empty() && source >= begin && source < begin + m_storage.size();
    const size_t offset = own ? size_t(source - begin) : 0;
    if (m_storage.size() < end) m_storage.resize(end);
    // The address is taken again after the resize: a 4-byte buffer appended to itself has offset
    // 0, grows to 8 bytes and copies from the new block's start to its byte 4.
    std::memmove(m_storage.data() + m_writePos, own ? m_storage.data() + offset : bytes, n);
    m_writePos = uint32_t(end);
}

void ByteBuffer::read(void* destination, size_t n) {
    if (n == 0) return;
    // All or nothing: with 3 bytes left, a 4-byte read gives four zeros, and the position then
    // lies past the end.
    if (uint64_t(m_readPos) + n > m_storage.size())
        std::memset(destination, 0, n);
    else
        std::memcpy(destination, m_storage.data() + m_readPos, n);
    m_readPos = uint32_t(m_readPos + n);
}

void ByteBuffer::resize(size_t n) {
    m_storage.resize(n);
    m_readPos = 0;
    m_writePos = uint32_t(n);
}

void ByteBuffer::clear() {
    m_storage.clear();
    m_readPos = 0;
    m_writePos = 0;
}

ByteBuffer& ByteBuffer::operator>>(std::string& out) {
    const uint32_t length = readLE(2);
    out.assign(length, '\0');
    read(&out[0], length);
    return *this;
}

void ByteBuffer::WriteString(const char* text) {
    // The length must fit its 16-bit prefix, so a text of 65537 bytes is written as length 1 and
    // one byte.
    const size_t length = text ? std::strlen(text) % 65536 : 0;
    appendLE(uint32_t(length), 2);
    append(text, length);
}

void ByteBuffer::WriteBool(bool value) {
    appendLE(value ? 1 : 0, 1);
}

LuaString ByteBuffer::ReadBinary() {
    static std::string scratch;
    *this >> scratch;
    return LuaString{scratch.data(), uint32_t(scratch.size())};
}

void ByteBuffer::appendLE(uint32_t value, unsigned width) {
    uint8_t bytes[4];
    for (unsigned i = 0; i < width; ++i) bytes[i] = uint8_t(value >> (8 * i));
    append(bytes, width);
}

uint32_t ByteBuffer::readLE(unsigned width) {
    uint8_t bytes[4];
    read(bytes, width);
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

bool ByteBuffer::putLE(uint32_t position, uint32_t value, unsigned width) {
    // The sum is made in 64 bits, so a position near the 32-bit limit cannot wrap round and pass
    // the check.
    if (uint64_t(position) + width > m_storage.size()) {
        log_core(LOGLEVEL_WARN, STDERR_FILENO, 0, "packet put of %u bytes at %u outside its %zu data bytes", width,
                 position, m_storage.size());
        return false;
    }
    for (unsigned i = 0; i < width; ++i) m_storage[position + i] = uint8_t(value >> (8 * i));
    return true;
}
