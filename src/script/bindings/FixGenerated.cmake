# Finishes a generated binding module: handler ids are plain integers (not usertypes), integer
# parameters go through the glue's cutting and clamping instead of bare casts of doubles, and objects
# passed as arguments (every such parameter is a reference) must still exist.
file(READ ${IN} code)
string(REPLACE "*((LUA_FUNCTION*)  bramble_tolua_ref_function(" "((LUA_FUNCTION)  bramble_tolua_ref_function(" code "${code}")
string(REGEX REPLACE "\\(\\( *unsigned int\\) *tolua_tonumber\\(" "(bramble_tolua_touint(" code "${code}")
string(REGEX REPLACE "\\(\\( *unsigned short\\) *tolua_tonumber\\(" "(bramble_tolua_touint16(" code "${code}")
string(REGEX REPLACE "\\(\\( *int\\) *tolua_tonumber\\(" "(bramble_tolua_toint(" code "${code}")
string(REGEX REPLACE "tolua_tousertype\\(tolua_S,([2-9]),0\\)" "bramble_tolua_toobject(tolua_S,\\1)" code "${code}")
file(WRITE ${OUT} "${code}")
