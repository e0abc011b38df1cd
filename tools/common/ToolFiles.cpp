/*
 * Reads and writes whole files in binary mode, so bytes pass without line-end conversion, and
 * prints failures.
 */
#include "tools/common/ToolFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tool {

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const char* path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose comes first so the file is closed even after a short write; it can also report
    // buffered data that failed.
    return std::fclose(file) == 0 && written;
}

int Fail(const char* name, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", name, reason.c_str());
    return 1;
}

}  // namespace tool
