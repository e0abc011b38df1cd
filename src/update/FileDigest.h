#pragma once

#include <string>

// Checksums of downloaded files.
class FileDigest {
public:
    // The SHA-256 of the file's bytes in lower-case hexadecimal; empty when the file cannot be read.
    static std::string Sha256Hex(const std::string& path);
    // Whether the file's SHA-256 equals the given hexadecimal text (either case).
    static bool MatchesSha256(const std::string& path, const std::string& expectedHex);
};
