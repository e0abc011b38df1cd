#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/FileBytes.h"

// The fuzz input as a file of its own, for readers that open paths.
inline std::string WriteFuzzInput(const char* tag, const uint8_t* data, size_t size) {
    const std::string path = "/tmp/fuzz-" + std::string(tag) + "-" + std::to_string(::getpid());
    return test_support::writeFile(path, data, size) ? path : std::string();
}
