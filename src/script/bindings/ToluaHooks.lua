-- Generator hooks: LUA_FUNCTION parameters take a script function and pass its handler id.
_is_functions = _is_functions or {}
_to_functions = _to_functions or {}
_is_functions["LUA_FUNCTION"] = "bramble_tolua_isfunction"
_to_functions["LUA_FUNCTION"] = "bramble_tolua_ref_function"
