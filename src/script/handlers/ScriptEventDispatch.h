#pragma once

#include <cstdint>
#include <vector>

#include "src/script/handlers/ScriptHandlerEntry.h"

struct lua_State;
class WorldPacket;

// The dispatch operations of the script engine: each pushes its event's arguments in a fixed
// order, calls the entry's function on the main script host, leaves the stack as it found it and
// returns the function's result (0 when nothing was called). A missing entry or function calls
// nothing; a script error is logged by the host and gives 0. The entry is kept alive for the call,
// so a handler may unregister itself or register another while it runs.
namespace ScriptEventDispatch {

// Pushes a packet for a network handler.
using PacketPusher = void (*)(lua_State* L, WorldPacket* packet);

// Pushes the object as the tolua type typeName when the binding module registered it, else as a
// light userdata.
void PushLentObject(lua_State* L, void* object, const char* typeName);
// Cuts the object userdata at index from its native object: the userdata then holds null (the
// bindings raise their invalid-self error on it) and tolua forgets the address, so neither a later
// object at that address nor the collector reaches the old userdata. Used when a lent object's
// call ends and when a script deletes an object.
void DetachScriptObject(lua_State* L, int index);

// One argument: the packet, lent for the call and detached afterwards (a script that kept it
// gets the invalid-self error instead of freed memory).
int executeNetMsg(CCNetMsgScriptHandlerEntry* entry, WorldPacket* packet, PacketPusher pusher);
// Two arguments: the integer id, then the name.
int executeActorAnimEvent(CCAnimEventScriptHandlerEntry* entry, int id, const char* name);
// One argument: the integer key.
int executeKeyEvent(CCKeyScriptHandlerEntry* entry, int key);
// 1 + n arguments: the event, then each integer in order.
int executeGamePlatformEvent(CCGamePlatformEventScriptHandlerEntry* entry, int event,
                             const std::vector<int32_t>& integers);

}  // namespace ScriptEventDispatch
