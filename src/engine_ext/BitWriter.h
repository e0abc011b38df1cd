#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the bit coding that LiteralBitReader and FastBitReader read (see BitReader.h): the tools
// that make sprite, armature and layout files use it.
class BitWriter {
public:
    void WriteInt(int value);
    // The value times 100000, rounded to the nearest integer.
    void WriteFloat(float value);
    // A length and the raw bytes.
    void WriteString(const std::string& text);
    void WriteBool(bool value);
    // A code of any code number (v - 1), also ones no int gives: tests write boundary codes with it.
    void WriteCode(uint64_t v);

    const std::vector<unsigned char>& GetBytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};
