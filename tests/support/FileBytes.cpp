/*
 * Reads and writes whole files for the tests in binary mode, so line breaks and zero bytes pass
 * through unchanged. The string and vector forms share one writer and one reader template, and
 * failures come back as false or as empty contents.
 */
#include "tests/support/FileBytes.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace test_support {

namespace {

// Works for both result types because std::string and std::vector<unsigned char> can each insert a
// range of chars at their end.
template <typename Bytes>
Bytes readBytes(const std::string& path) {
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

}  // namespace

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows as the open failing below
        std::filesystem::create_directories(folder, ignored);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector may give a null data pointer, so fwrite is not called for size 0.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that the file is closed after a short write too. Buffered bytes may
    // reach the disk only here, so its result counts as well.
    return std::fclose(file) == 0 && written;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

std::string readFile(const std::string& path) {
    return readBytes<std::string>(path);
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
    return readBytes<std::vector<unsigned char>>(path);
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // The error_code form does not throw; a lookup that fails gives a status that exists() takes
    // as false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace test_support
