/*
 * Keeps one lazily created script engine; pointers to it or its stack dangle after
 * destroyInstance.
 */
#include "engine/script/LuaEngine.h"

namespace engine {

namespace {
LuaEngine* instance = nullptr;  // main thread only
}

LuaEngine* LuaEngine::getInstance() {
    if (!instance) instance = new LuaEngine();
    return instance;
}

void LuaEngine::destroyInstance() {
    delete instance;
    instance = nullptr;
}

}  // namespace engine
