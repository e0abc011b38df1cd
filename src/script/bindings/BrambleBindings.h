#pragma once

struct lua_State;

// The program's own binding module (generated from the .pkg files beside this header): registers
// the script-visible classes, their methods and the constants. Both return 1 with the module left
// as tolua leaves it.
int tolua_Bramble_open(lua_State* L);
int luaopen_Bramble(lua_State* L);
