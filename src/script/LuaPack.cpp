/*
 * Finds scripts as loose files or inside one packed body described by an index, and compiles them
 * for Lua. luaL_dofile_LuaPack and loader_LuaPack both load the index first and give up without
 * it, even when a loose file exists. loadChunk then picks the source and gets the unscrambled
 * text; the first function runs the chunk, the second hands it to the caller. Index and body stay
 * in the shared LuaPack object until purge.
 */
#include "src/script/LuaPack.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/script/LuaStack.h"
#include "src/common/GlobalFlags.h"
#include "src/common/RuntimeServices.h"
#include "src/script/LuaPackCipher.h"

namespace {

const char* const kIndexFile = "scriptPack.pri";
const char* const kBodyFile = "scriptPack.pack";
const char* const kNoData = "can not get file data of %s";

enum class ChunkStatus { Loaded, Absent, LoadError };

struct Chunk {
    ChunkStatus status;
    std::string file;  // the loose file's full path or the packed ".lua" name
};

// Loads text (zero-terminated) as a chunk; it is run as text, so it ends at its first zero byte.
bool loadText(lua_State* L, const std::vector<unsigned char>& text, const std::string& file) {
    const char* source = reinterpret_cast<const char*>(text.data());
    // The leading "@" tells Lua that the chunk name is a file name, so error messages show it as
    // one.
    const std::string chunkName = "@" + file;
    return luaL_loadbuffer(L, source, std::strlen(source), chunkName.c_str()) == 0;
}

// A module name that must not be turned into a loose file path.
bool leavesScriptFolders(const std::string& name) {
    // Any ".." counts, even inside a word such as "a..b". loader_LuaPack still looks such a name
    // up in the pack, where it serves only as an index key.
    return name.empty() || name[0] == '/' || name[0] == '\\' || name.find("..") != std::string::npos;
}

// Pushes the chunk of name: the loose ".escript" first (unless looseAllowed is false), else the packed
// ".lua". On LoadError the load message is on the stack; on Absent nothing is pushed.
Chunk loadChunk(lua_State* L, const std::string& name, bool looseAllowed) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (looseAllowed) {
        const std::string loose = files->fullPathForFilename(name + ".escript");
        if (files->isFileExist(loose)) {
            std::vector<unsigned char> text;
            if (!files->getFileData(loose, text)) {
                engine::log(kNoData, loose.c_str());
                // A loose file that exists but cannot be read ends the search; the pack is not
                // tried in its place.
                return {ChunkStatus::Absent, loose};
            }
            LuaPackCipher::unscramble(text.data(), text.size(), LuaPackCipher::kScriptKey);
            // Added after unscrambling, which would otherwise change the terminator that loadText
            // depends on.
            text.push_back(0);
            return {loadText(L, text, loose) ? ChunkStatus::Loaded : ChunkStatus::LoadError, loose};
        }
    }
    const std::string packed = name + ".lua";
    LuaPack* pack = LuaPack::shared();
    // No running runtime and a name missing from the index both end up as Absent below.
    const PackIndexInfo* info = pack ? pack->find(packed) : nullptr;
    if (info == nullptr) {
        engine::log(kNoData, packed.c_str());
        return {ChunkStatus::Absent, packed};
    }
    std::vector<unsigned char> text;
    if (!pack->readScript(packed, *info, text)) return {ChunkStatus::Absent, packed};
    return {loadText(L, text, packed) ? ChunkStatus::Loaded : ChunkStatus::LoadError, packed};
}

// The execute-file runner: the path is cut at its first ".lua" and named by its index key.
int runPackFile(lua_State* L, const char* path) {
    // With "scripts/main.lua" in the index, "/data/scripts/main.lua" is cut to
    // "/data/scripts/main" and then named "scripts/main".
    std::string stem = path;
    const size_t cut = stem.find(".lua");
    if (cut != std::string::npos) stem.resize(cut);
    LuaPack* pack = LuaPack::shared();
    // The index must be filled before scriptNameFor, which finds no match in an empty one and
    // returns the whole path.
    if (!pack || !pack->loadIndex()) return 1;
    return luaL_dofile_LuaPack(L, pack->scriptNameFor(stem).c_str());
}

}  // namespace

int luaL_dofile_LuaPack(lua_State* L, const char* name) {
    LuaPack* pack = LuaPack::shared();
    if (!pack || !pack->loadIndex()) return 1;
    const Chunk chunk = loadChunk(L, name, true);
    if (chunk.status != ChunkStatus::Loaded) return 1;
    // Reached only with the compiled chunk on top of the stack, which is what lua_pcall calls.
    return lua_pcall(L, 0, LUA_MULTRET, 0) == 0 ? 0 : 1;
}

int loader_LuaPack(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    LuaPack* pack = LuaPack::shared();
    if (!pack || !pack->loadIndex()) {
        // Returning a string instead of raising an error lets require go on to its next loader.
        lua_pushstring(L, module);
        return 1;
    }
    ChunkStatus status;
    {
        // The file name goes on the Lua stack: luaL_error unwinds without running destructors.
        const Chunk chunk = loadChunk(L, module, !leavesScriptFolders(module));
        status = chunk.status;
        if (status == ChunkStatus::LoadError) lua_pushstring(L, chunk.file.c_str());
    }
    switch (status) {
        case ChunkStatus::Loaded:
            return 1;
        case ChunkStatus::LoadError:
            // The load message was pushed first and the file name above it, hence -2 and -1.
            return luaL_error(L, "error loading module %s from file %s :\n\t%s", module, lua_tostring(L, -1),
                              lua_tostring(L, -2));
        case ChunkStatus::Absent:
            break;
    }
    lua_pushstring(L, module);
    return 1;
}

LuaPack* LuaPack::shared() {
    return RuntimeServices::Find(&RuntimeServices::luaPack, "LuaPack::shared");
}

bool LuaPack::installInto(engine::LuaStack* stack) {
    if (!g_bIsUseLuaPack) return false;
    stack->setScriptFileRunner(runPackFile, loader_LuaPack);
    return true;
}

bool LuaPack::loadIndex() {
    if (!m_index.empty()) return true;
    std::vector<unsigned char> text;
    if (!engine::FileUtils::getInstance()->getFileData(kIndexFile, text)) {
        engine::log(kNoData, kIndexFile);
        return false;
    }
    // Unscrambled in place, and before parsing, which needs the plain text.
    LuaPackCipher::unscramble(text.data(), text.size(), LuaPackCipher::kIndexKey);
    m_index.parse(text.data(), text.size());
    return !m_index.empty();
}

bool LuaPack::readScript(const std::string& scriptName, const PackIndexInfo& info, std::vector<unsigned char>& text) {
    if (m_body.empty()) {
        if (!engine::FileUtils::getInstance()->getFileData(kBodyFile, m_body)) {
            engine::log(kNoData, kBodyFile);
            return false;
        }
        // The extra byte makes m_body non-empty even for an empty file, so a successful read is
        // not repeated. The call below passes the size minus one to leave it out.
        m_body.push_back(0);
    }
    if (!LuaPackIndex::readScript(m_body.data(), m_body.size() - 1, info, text)) {
        engine::log(kNoData, scriptName.c_str());
        return false;
    }
    return true;
}

std::string LuaPack::scriptNameFor(const std::string& stem) const {
    // Tries "res/scripts/main", then "scripts/main", then "main"; going from long to short makes
    // the first hit the longest. A stem ending in "/" stops the loop when start reaches its size.
    for (size_t start = 0; start < stem.size();) {
        const std::string tail = stem.substr(start);
        if (m_index.find(tail + ".lua") != nullptr) return tail;
        const size_t slash = stem.find('/', start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return stem;
}

void LuaPack::purge() {
    // Both are dropped together, so a newly read index is not paired with an old body. Being empty
    // is what makes loadIndex and readScript read their files again.
    m_index.clear();
    m_body.clear();
}
