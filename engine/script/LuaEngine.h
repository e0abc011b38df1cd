#pragma once

#include "engine/script/LuaStack.h"

namespace engine {

// The engine's one script host: owns the Lua stack every script of the game runs on.
class LuaEngine {
public:
    static LuaEngine* getInstance();

    LuaStack* getLuaStack() { return &m_stack; }

private:
    LuaEngine() = default;
    LuaStack m_stack;
};

} // namespace engine
