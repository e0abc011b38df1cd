#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Whether a decoder may allocate a width x height RGBA picture: both sides at least 1 and
// width * height * 4 at most maxBytes. A refusal is logged with the file's name and the reason.
bool checkImageSize(unsigned long width, unsigned long height, size_t maxBytes, const std::string& name);

}  // namespace engine
