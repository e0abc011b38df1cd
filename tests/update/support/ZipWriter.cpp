/*
 * Writes test archives through minizip, either with correct fields or with a size and checksum
 * chosen by the caller. Both writers close the archive even after a failed step and then report
 * that failure.
 */
#include "tests/update/support/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace {

// High byte 3 is the Unix host, low byte 20 is zip version 2.0: 768 + 20 = 788.
constexpr unsigned long kMadeOnUnix = 3UL << 8 | 20;

}  // namespace

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = {};
        // The Unix mode belongs in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF and becomes
        // 0xA1FF0000.
        info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
        // Once ok is false, the short circuit skips the minizip calls for the remaining entries.
        ok = ok &&
             zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                     0, entry.unixMode ? kMadeOnUnix : 20, 0, 0) == ZIP_OK;
        ok =
            ok && zipWriteInFileInZip(archive, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

bool writeZipWithLyingEntry(const std::string& path, const std::string& name, const std::string& bytes,
                            unsigned long recordedSize, unsigned long recordedCrc) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return false;
    zip_fileinfo info = {};
    // The final 1 selects raw mode, in which minizip takes the size and checksum from
    // zipCloseFileInZipRaw instead of computing them.
    bool ok = zipOpenNewFileInZip2(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK &&
              zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
              zipCloseFileInZipRaw(archive, recordedSize, recordedCrc) == ZIP_OK;
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}
