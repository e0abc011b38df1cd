#include "engine/script/LuaEngine.h"

namespace engine {

LuaEngine* LuaEngine::getInstance()
{
    static LuaEngine* instance = new LuaEngine();
    return instance;
}

} // namespace engine
