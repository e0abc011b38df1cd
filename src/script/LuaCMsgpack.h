#pragma once

struct lua_State;

// Opens the scripts' MessagePack module: leaves the table `cmsgpack` (also set as a global) with
//   pack(v1, v2, ...) -> the concatenated encodings of every argument, and
//   unpack(bytes)     -> every value the bytes encode, in order.
// Numbers with an integer value in 64-bit range are packed as the smallest integer form, other
// numbers as a 32-bit float when that is exact, else as a double. A table whose keys are exactly
// 1..n is an array (the empty table too); any other table is a map. Tables nested deeper than
// kMsgpackMaxNesting, functions, userdata and threads are packed as nil.
extern "C" int luaopen_cmsgpack(lua_State* L);

constexpr int kMsgpackMaxNesting = 16;
// Unpacking refuses input nested deeper than this, so hostile bytes cannot exhaust the C stack.
constexpr int kMsgpackMaxUnpackDepth = 512;
