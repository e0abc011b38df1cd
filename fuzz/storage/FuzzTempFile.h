#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The fuzz input as a file of its own, for readers that open paths.
inline std::string WriteFuzzInput(const char* tag, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/fuzz-" + std::string(tag) + "-" + std::to_string(::getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::string();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}
