#pragma once

#include <cstdint>

// A view of bytes owned by someone else, as scripts see it: the script host frees the view when it
// is collected, never the bytes.
struct LuaString {
    const char* str;
    uint32_t len;
};
