/*
 * Unregisters the entry's handler id on destruction; id 0 stands for none.
 */
#include "src/script/handlers/ScriptHandlerEntry.h"

#include "engine/script/LuaEngine.h"

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
    if (m_handler != 0) engine::LuaEngine::getInstance()->getLuaStack()->removeHandler(m_handler);
}
