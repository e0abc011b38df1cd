/*
 * Converts between Lua values and MessagePack bytes. Packing walks each argument through packValue
 * and packTable, which call each other for nested tables, into one growing buffer that is copied
 * out as a Lua string. Unpacking moves a Cursor over the input: unpackValue reads a tag byte and
 * hands strings, arrays and maps to their readers, which call it again for nested values. The
 * readers report bad input by returning false with Cursor::error set, and unpack raises the Lua
 * error. luaopen_cmsgpack must run first, since it registers the metatable that frees the buffer.
 */
#include "src/script/LuaCMsgpack.h"

#include <msgpack.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

namespace {

// The packing buffer lives in a userdata with a __gc, so a Lua error raised while packing (out of
// memory, a full stack) cannot leak it.
const char* const kBufferType = "cmsgpack.buffer";

int freeBuffer(lua_State* L) {
    msgpack_sbuffer* buffer = static_cast<msgpack_sbuffer*>(lua_touserdata(L, 1));
    msgpack_sbuffer_destroy(buffer);
    // Leaves a null data pointer behind, so a second run of this function has nothing to free.
    std::memset(buffer, 0, sizeof(*buffer));
    return 0;
}

bool isInt64Valued(lua_Number n) {
    // The upper bound is strict because 2^63 is a double but does not fit int64_t, while -2^63
    // does. NaN fails the comparisons and infinities lie outside the range, so a value that passes
    // can be cast.
    return n >= -9223372036854775808.0 && n < 9223372036854775808.0 && std::trunc(n) == n;
}

// True when the keys of the table at index are exactly 1..n (n = count, possibly 0).
bool tableIsArray(lua_State* L, int index, size_t* count) {
    // Table keys are distinct, so positive integer keys whose maximum equals their count must be
    // 1..n. Keys 1, 2, 3 give maximum 3 and count 3; keys 1, 2, 4 give maximum 4 and count 3, so
    // that table is a map.
    size_t keys = 0;
    lua_Number max = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Pops the value but keeps the key, which lua_next needs to find the next pair.
        lua_pop(L, 1);
        // Tests the actual type, so a string key such as "1" makes the table a map.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        const lua_Number n = lua_tonumber(L, -1);
        if (!(n > 0) || !isInt64Valued(n)) {
            // An early exit must pop the key as well, or the caller's stack would be one slot too
            // high.
            lua_pop(L, 1);
            return false;
        }
        if (n > max) max = n;
        ++keys;
    }
    *count = keys;
    return max == static_cast<lua_Number>(keys);
}

void packValue(lua_State* L, msgpack_packer* packer, int index, int level);

void packTable(lua_State* L, msgpack_packer* packer, int index, int level) {
    // Makes room for the key and value of a walk. The index passed in must be absolute, because
    // these pushes would shift a relative one.
    luaL_checkstack(L, 3, "cmsgpack: table too deep");
    size_t count = 0;
    if (tableIsArray(L, index, &count)) {
        msgpack_pack_array(packer, count);
        for (size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            packValue(L, packer, lua_gettop(L), level + 1);
            lua_pop(L, 1);
        }
        return;
    }
    // The map header carries the number of pairs, so the table is walked once to count them and
    // again to write them.
    size_t pairs = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        ++pairs;
    }
    msgpack_pack_map(packer, pairs);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const int value = lua_gettop(L);
        // The key lies just below its value and must stay there unchanged until the next lua_next.
        packValue(L, packer, value - 1, level + 1);
        packValue(L, packer, value, level + 1);
        lua_pop(L, 1);
    }
}

void packValue(lua_State* L, msgpack_packer* packer, int index, int level) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            if (lua_toboolean(L, index))
                msgpack_pack_true(packer);
            else
                msgpack_pack_false(packer);
            return;
        case LUA_TNUMBER: {
            const lua_Number n = lua_tonumber(L, index);
            if (isInt64Valued(n)) {
                msgpack_pack_int64(packer, static_cast<int64_t>(n));
            } else {
                // 0.5 survives the trip through float and is written as one; 0.1 does not and
                // stays a double. NaN never equals itself, so it goes out as a double too.
                const float narrow = static_cast<float>(n);
                if (static_cast<lua_Number>(narrow) == n)
                    msgpack_pack_float(packer, narrow);
                else
                    msgpack_pack_double(packer, n);
            }
            return;
        }
        case LUA_TSTRING: {
            size_t length = 0;
            // Reached only for real strings. On a number lua_tolstring would convert the stack
            // slot in place, and a key changed that way would upset the lua_next walk in
            // packTable.
            const char* bytes = lua_tolstring(L, index, &length);
            msgpack_pack_str(packer, length);
            msgpack_pack_str_body(packer, bytes, length);
            return;
        }
        case LUA_TTABLE:
            // Arguments start at level 0, so 16 tables inside each other are packed and the 17th
            // becomes nil. This also ends the recursion for a table that contains itself.
            if (level < kMsgpackMaxNesting) {
                packTable(L, packer, index, level);
                return;
            }
            break;
        default:
            break;
    }
    // Something must be written for every value, because the enclosing array or map header has
    // already announced the count.
    msgpack_pack_nil(packer);
}

int pack(lua_State* L) {
    const int count = lua_gettop(L);
    if (count == 0) return luaL_error(L, "MessagePack pack needs input.");
    // Lands above the arguments, so indices 1..count still name them, and staying on the stack
    // keeps it from being collected while packing.
    msgpack_sbuffer* buffer = static_cast<msgpack_sbuffer*>(lua_newuserdata(L, sizeof(msgpack_sbuffer)));
    // Zeroed before the metatable is attached, so the collector never meets an uninitialised data
    // pointer.
    std::memset(buffer, 0, sizeof(*buffer));
    luaL_getmetatable(L, kBufferType);
    lua_setmetatable(L, -2);
    msgpack_packer packer;
    msgpack_packer_init(&packer, buffer, msgpack_sbuffer_write);
    for (int i = 1; i <= count; ++i) packValue(L, &packer, i, 0);
    // Lua makes its own copy of the bytes, so the buffer can be collected once pack has returned.
    lua_pushlstring(L, buffer->data ? buffer->data : "", buffer->size);
    return 1;
}

// A read position over the input; every read checks what is left first.
struct Cursor {
    const unsigned char* p;
    size_t left;
    const char* error;  // null while the input is good
};

const char* const kMissingBytes = "Missing bytes in input.";
const char* const kBadFormat = "Bad data format in input.";
const char* const kTooDeep = "Input nested too deeply.";

// Compares before it moves, so p never passes the end of the input, and a failed read consumes
// nothing.
bool take(Cursor* c, size_t n, const unsigned char** out) {
    if (c->left < n) {
        c->error = kMissingBytes;
        return false;
    }
    *out = c->p;
    c->p += n;
    c->left -= n;
    return true;
}

// Bytes 01 02 give 1 * 256 + 2 = 258, whatever the byte order of the machine. n is at most 8.
uint64_t readBigEndian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

bool readLength(Cursor* c, size_t n, uint64_t* out) {
    const unsigned char* p = nullptr;
    if (!take(c, n, &p)) return false;
    *out = readBigEndian(p, n);
    return true;
}

bool unpackValue(lua_State* L, Cursor* c, int depth);

bool unpackString(lua_State* L, Cursor* c, uint64_t length) {
    const unsigned char* p = nullptr;
    // Checked here first, so the take below cannot fail and its result can be ignored.
    if (length > c->left) {
        c->error = kMissingBytes;
        return false;
    }
    take(c, static_cast<size_t>(length), &p);
    lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<size_t>(length));
    return true;
}

bool unpackArray(lua_State* L, Cursor* c, uint64_t count, int depth) {
    // Every element takes at least one byte: a count above what is left is a lie.
    if (count > c->left) {
        c->error = kMissingBytes;
        return false;
    }
    // A top-level container has depth 0, so 512 containers inside each other are accepted and the
    // next one is refused.
    if (depth >= kMsgpackMaxUnpackDepth) {
        c->error = kTooDeep;
        return false;
    }
    luaL_checkstack(L, 2, "cmsgpack: input nested too deeply");
    // The count check above bounds this allocation: a short input announcing billions of elements
    // has already been turned away.
    lua_createtable(L, static_cast<int>(count), 0);
    for (uint64_t i = 1; i <= count; ++i) {
        // Half-built tables stay on the stack after a failure; the error raised by unpack discards
        // them.
        if (!unpackValue(L, c, depth + 1)) return false;
        lua_rawseti(L, -2, static_cast<int>(i));
    }
    return true;
}

bool unpackMap(lua_State* L, Cursor* c, uint64_t count, int depth) {
    // A pair takes at least two bytes, so 5 bytes left allow no more than 2 pairs.
    if (count > c->left / 2) {
        c->error = kMissingBytes;
        return false;
    }
    if (depth >= kMsgpackMaxUnpackDepth) {
        c->error = kTooDeep;
        return false;
    }
    luaL_checkstack(L, 3, "cmsgpack: input nested too deeply");
    lua_createtable(L, 0, static_cast<int>(count));
    for (uint64_t i = 0; i < count; ++i) {
        if (!unpackValue(L, c, depth + 1) || !unpackValue(L, c, depth + 1)) return false;
        // A nil or not-a-number key cannot index a table: that pair is dropped.
        const bool usableKey =
            !lua_isnil(L, -2) && !(lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) != lua_tonumber(L, -2));
        // Both branches remove two slots, so the table is on top again for the next pair. A
        // repeated key overwrites the earlier value.
        if (usableKey)
            lua_rawset(L, -3);
        else
            lua_pop(L, 2);
    }
    return true;
}

// Pushes exactly one value on success, which the containers rely on for their stack offsets and
// unpack for its result count.
bool unpackValue(lua_State* L, Cursor* c, int depth) {
    luaL_checkstack(L, 1, "cmsgpack: too many values");
    const unsigned char* p = nullptr;
    if (!take(c, 1, &p)) return false;
    const unsigned char tag = *p;
    uint64_t n = 0;
    if (tag <= 0x7f) {
        lua_pushnumber(L, tag);
        return true;
    }
    if (tag >= 0xe0) {
        // The tag read as a signed byte is the value: 0xe0 is -32 and 0xff is -1.
        lua_pushnumber(L, static_cast<int8_t>(tag));
        return true;
    }
    // The low bits of these tags hold the size: 0x82 is a map of two pairs, 0x93 an array of
    // three, 0xa5 a string of five bytes.
    if ((tag & 0xf0) == 0x80) return unpackMap(L, c, tag & 0x0f, depth);
    if ((tag & 0xf0) == 0x90) return unpackArray(L, c, tag & 0x0f, depth);
    if ((tag & 0xe0) == 0xa0) return unpackString(L, c, tag & 0x1f);
    switch (tag) {
        case 0xc0:
            lua_pushnil(L);
            return true;
        case 0xc2:
            lua_pushboolean(L, 0);
            return true;
        case 0xc3:
            lua_pushboolean(L, 1);
            return true;
        case 0xca: {
            if (!readLength(c, 4, &n)) return false;
            const uint32_t bits = static_cast<uint32_t>(n);
            float f;
            // Copies the bit pattern; a cast would convert the integer's value instead.
            std::memcpy(&f, &bits, 4);
            lua_pushnumber(L, f);
            return true;
        }
        case 0xcb: {
            if (!readLength(c, 8, &n)) return false;
            double d;
            std::memcpy(&d, &n, 8);
            lua_pushnumber(L, d);
            return true;
        }
        case 0xcc:
        case 0xcd:
        case 0xce:
        case 0xcf:
            // The tag gives the width: 0xcc to 0xcf read 1, 2, 4 and 8 bytes.
            if (!readLength(c, size_t(1) << (tag - 0xcc), &n)) return false;
            lua_pushnumber(L, static_cast<lua_Number>(n));
            return true;
        case 0xd0:
        case 0xd1:
        case 0xd2:
        case 0xd3: {
            const size_t width = size_t(1) << (tag - 0xd0);
            if (!readLength(c, width, &n)) return false;
            // Sign-extend the width's top bit.
            const unsigned shift = static_cast<unsigned>(64 - 8 * width);
            // For width 1 the shift is 56: 0xff moves to the top byte and comes back as -1, 0x7f
            // as 127. Width 8 shifts by 0.
            const int64_t v = static_cast<int64_t>(n << shift) >> shift;
            lua_pushnumber(L, static_cast<lua_Number>(v));
            return true;
        }
        // Text and binary tags share their readers, since a Lua string can hold any bytes.
        case 0xd9:
        case 0xc4:
            return readLength(c, 1, &n) && unpackString(L, c, n);
        case 0xda:
        case 0xc5:
            return readLength(c, 2, &n) && unpackString(L, c, n);
        case 0xdb:
        case 0xc6:
            return readLength(c, 4, &n) && unpackString(L, c, n);
        case 0xdc:
            return readLength(c, 2, &n) && unpackArray(L, c, n, depth);
        case 0xdd:
            return readLength(c, 4, &n) && unpackArray(L, c, n, depth);
        case 0xde:
            return readLength(c, 2, &n) && unpackMap(L, c, n, depth);
        case 0xdf:
            return readLength(c, 4, &n) && unpackMap(L, c, n, depth);
        default:
            // 0xc1 and the extension types.
            c->error = kBadFormat;
            return false;
    }
}

int unpack(lua_State* L) {
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 1, &length);
    // Drops extra arguments but keeps the input string in slot 1, so bytes stays valid while it is
    // read.
    lua_settop(L, 1);
    Cursor cursor{reinterpret_cast<const unsigned char*>(bytes), length, nullptr};
    int results = 0;
    // Empty input returns no values. Each pass consumes at least the tag byte, so the loop ends.
    while (cursor.left > 0) {
        if (!unpackValue(L, &cursor, 0)) return luaL_error(L, "%s", cursor.error ? cursor.error : kBadFormat);
        ++results;
    }
    return results;
}

const luaL_Reg kFunctions[] = {
    {"pack", pack},
    {"unpack", unpack},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_cmsgpack(lua_State* L) {
    luaL_newmetatable(L, kBufferType);
    lua_pushcfunction(L, freeBuffer);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    // Leaves the module table on the stack, where it receives _NAME and becomes the return value.
    luaL_register(L, "cmsgpack", kFunctions);
    lua_pushliteral(L, "lua-cmsgpack");
    lua_setfield(L, -2, "_NAME");
    return 1;
}
