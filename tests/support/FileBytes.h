#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

// Writes a whole file, making its missing folders first; false when it could not be written.
bool writeFile(const std::string& path, const std::string& bytes);
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
bool writeFile(const std::string& path, const void* data, std::size_t size);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
std::vector<unsigned char> readFileBytes(const std::string& path);

// True when anything stands at the path; a link counts as itself and is not followed.
bool fileExists(const std::string& path);

}  // namespace test_support
