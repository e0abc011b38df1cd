#pragma once

class ZCsv;

// A data version: major and minor of 8 bits, build of 16 bits. Versions compare as one unsigned number,
// major | minor << 8 | build << 16, so the build counts most.
struct UpdateVersion {
    unsigned char major = 0;
    unsigned char minor = 0;
    unsigned short build = 0;

    // Keeps the low 8, 8 and 16 bits of the three numbers.
    static UpdateVersion Make(unsigned int major, unsigned int minor, unsigned int build);
    // Reads the three leading columns of the current row (missing ones are 0).
    static UpdateVersion Read(ZCsv& table);

    unsigned int Packed() const { return major | (minor << 8) | (static_cast<unsigned int>(build) << 16); }
};
