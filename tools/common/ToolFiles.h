#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the data tools share: whole files in and out, and the one-line failure they end with.
namespace tool {

// The whole file; false when it cannot be read.
bool ReadFile(const char* path, std::vector<unsigned char>& out);
// Writes the bytes as the whole file; false when any of it (or the close) fails.
bool WriteFile(const char* path, const void* data, size_t size);
// Prints "NAME: REASON" on standard error and answers 1, the tools' failure status.
int Fail(const char* name, const std::string& reason);

}  // namespace tool
