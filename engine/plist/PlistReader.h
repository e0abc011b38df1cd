#pragma once

#include <cstddef>
#include <string>

#include "engine/plist/PlistValue.h"

namespace engine {

// Reads XML property lists: a <plist> element holding one value of <dict> (alternating <key> and value
// elements), <array>, <string>, <integer>, <real>, <true/> or <false/>. A damaged document (unclosed
// elements, a key without a value, a value without a key, a repeated key, an unknown element, a number
// that is not a number or does not fit, nesting deeper than kMaxDepth) is refused as a whole. Pure
// function of the bytes: safe on any thread.
class PlistReader {
public:
    static constexpr int kMaxDepth = 64;

    // True with the root value in `out`. False with a one-line reason in `error`; `out` is left as it was.
    static bool parse(const char* data, size_t size, PlistValue& out, std::string& error);
};

}  // namespace engine
