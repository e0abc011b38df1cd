#pragma once

#include "engine/script/LuaStack.h"

namespace engine {

// The engine's one script host: owns the Lua stack every script of the game runs on.
class LuaEngine {
public:
    // Created on first use; destroyInstance closes its Lua state (the next getInstance opens a new one).
    static LuaEngine* getInstance();
    static void destroyInstance();

    LuaStack* getLuaStack() { return &stack_; }

private:
    LuaEngine() = default;
    LuaStack stack_;
};

}  // namespace engine
