#pragma once

#include <string>
#include <vector>

// Writes zip archives through minizip for tests, including entries no well-behaved tool would write.
struct ZipEntry {
    std::string name;
    std::string bytes;
    unsigned unixMode = 0;  // with a file type (for example S_IFLNK | 0777): recorded as made on Unix
};

// False when the archive could not be written.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);
// A stored (uncompressed) entry whose recorded size and checksum are given rather than computed.
bool writeZipWithLyingEntry(const std::string& path, const std::string& name, const std::string& bytes,
                            unsigned long recordedSize, unsigned long recordedCrc);
