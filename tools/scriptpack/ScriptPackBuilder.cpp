/*
 * Turns a tree of Lua sources into a scrambled index and a scrambled body, and reads such a pair
 * back. Building collects and sorts the names, compiles each script as a check, scrambles it and
 * appends it to the body, while a CSV line records its name, offset and length. Listing and
 * unpacking share one loader, and unpacking then takes one slice at a time through
 * LuaPackIndex::readScript. A failing step stores its reason in the shared error text and hands
 * false up the call chain.
 */
#include "tools/scriptpack/ScriptPackBuilder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <lua.hpp>
#include <memory>

#include "src/script/LuaPackCipher.h"
#include "src/script/LuaPackIndex.h"

namespace fs = std::filesystem;

namespace {

const char* const kIndexName = "scriptPack.pri";
const char* const kBodyName = "scriptPack.pack";

bool readFile(const fs::path& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    // A failure to create the folders is not reported here: the file then cannot be opened, and
    // the returned stream state is false. A bare file name has no parent and skips this step.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings a delayed write error, such as a full disk, into the stream state that
    // is returned.
    return static_cast<bool>(out.flush());
}

// A name the index can hold as one plain CSV item that the reader gives back unchanged.
bool isIndexableName(const std::string& name) {
    if (name.empty() || name.size() > LuaPackIndex::kMaxNameLength) return false;
    // These marks matter only at the start of a name: "#b.lua" is refused, "a#b.lua" passes.
    if (name[0] == '#' || name[0] == '\\' || name.compare(0, 2, "//") == 0) return false;
    // A comma or quote would change how the item is split, and a newline would end the entry. The
    // cast keeps bytes above 127 from counting as negative, so UTF-8 names pass.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == ',' || c == '"' || static_cast<unsigned char>(c) < 32; });
}

// A packed name that stays inside the folder it is unpacked to.
bool isSafeRelativeName(const std::string& name) {
    const fs::path path(name);
    if (name.empty() || path.is_absolute() || path.has_root_path()) return false;
    // Whole path components are compared, so "a/../b.lua" is refused while "a..b.lua" is allowed.
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace

// Returns false every time, so a caller can record the reason and leave in one statement.
bool ScriptPackBuilder::fail(const std::string& reason) {
    m_error = reason;
    return false;
}

bool ScriptPackBuilder::readScript(const std::string& path, std::vector<unsigned char>& text) {
    if (!readFile(path, text)) return fail("cannot read " + path);
    return checkScript(path, text);
}

bool ScriptPackBuilder::checkScript(const std::string& path, const std::vector<unsigned char>& text) {
    const auto zero = std::find(text.begin(), text.end(), 0);
    if (zero != text.end()) {
        const long line = 1 + std::count(text.begin(), zero, '\n');
        return fail(path + ":" + std::to_string(line) + ": contains a zero byte");
    }
    // An empty chunk name makes Lua's message start at ":line:", so the whole path goes in front
    // (Lua would shorten a long one).
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    // The chunk is compiled but not run, so the libraries and globals it uses need not exist in
    // this state. The message lives on the state's stack and must be copied before L closes it.
    if (luaL_loadbuffer(L.get(), reinterpret_cast<const char*>(text.data()), text.size(), "=") != 0)
        return fail(path + lua_tostring(L.get(), -1));
    return true;
}

bool ScriptPackBuilder::build(const std::string& root, const std::vector<std::string>& folders,
                              const std::string& outDir) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return fail("not a folder: " + root);
    std::vector<std::string> names;
    // Joining an empty folder name to root gives root itself, so an empty list becomes one walk
    // over the whole tree.
    const std::vector<std::string> starts = folders.empty() ? std::vector<std::string>{""} : folders;
    for (const std::string& folder : starts) {
        const fs::path start = fs::path(root) / folder;
        if (!fs::is_directory(start, ec)) return fail("not a folder: " + start.string());
        // The error_code forms report a failed listing through ec instead of throwing. The loop
        // then stops, and the test after it turns ec into the reason.
        for (fs::recursive_directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".lua")
                names.push_back(it->path().lexically_relative(root).generic_string());
        }
        if (ec) return fail("cannot list " + start.string() + ": " + ec.message());
    }
    // Directory order is unspecified, so sorting makes the same tree give the same pack. It also
    // brings duplicates together, as std::unique needs; they arise when folders overlap, such as
    // "ui" and "ui/menu".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) return fail("no .lua files below " + root);

    std::string index;
    std::vector<unsigned char> body;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // A folder such as "../other" yields names that begin with "..". They are refused here
        // because unpack applies the same test and would not write them.
        if (!isSafeRelativeName(name)) return fail("outside the root: " + name);
        if (!isIndexableName(name)) return fail("cannot be named in the index: " + name);
        std::vector<unsigned char> text;
        if (!readScript((fs::path(root) / name).string(), text)) return false;
        // Offsets and lengths must fit a signed 32-bit integer, so the sum is checked before the
        // script is appended.
        if (body.size() + text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return fail("the pack would pass 2 GiB at " + name);
        LuaPackCipher::scramble(text.data(), text.size(), LuaPackCipher::kScriptKey);
        // The offset is the body's size before the append: scripts of 10 and 25 bytes are entered
        // as "a.lua,0,10" and "b.lua,10,25". This line must therefore come before the insert.
        index += name + "," + std::to_string(body.size()) + "," + std::to_string(text.size()) + "\n";
        body.insert(body.end(), text.begin(), text.end());
        std::fprintf(m_progress, "[%zu/%zu] %s (%zu bytes)\n", i + 1, names.size(), name.c_str(), text.size());
    }
    std::vector<unsigned char> indexBytes(index.begin(), index.end());
    LuaPackCipher::scramble(indexBytes.data(), indexBytes.size(), LuaPackCipher::kIndexKey);
    const fs::path out(outDir);
    // Nothing is written until every script has passed, so a refused script leaves an earlier pack
    // in outDir as it was.
    if (!writeFile(out / kIndexName, indexBytes) || !writeFile(out / kBodyName, body))
        return fail("cannot write the pack into " + outDir);
    std::fprintf(m_progress, "packed %zu scripts, %zu bytes, into %s\n", names.size(), body.size(), outDir.c_str());
    return true;
}

// Applies the same check and script key as build, but the single scrambled script is the whole
// file, with no index beside it.
bool ScriptPackBuilder::writeEscript(const std::string& script, const std::string& out) {
    std::vector<unsigned char> text;
    if (!readScript(script, text)) return false;
    LuaPackCipher::scramble(text.data(), text.size(), LuaPackCipher::kScriptKey);
    if (!writeFile(out, text)) return fail("cannot write " + out);
    std::fprintf(m_progress, "wrote %s (%zu bytes)\n", out.c_str(), text.size());
    return true;
}

// Fills index and body for list and unpack. The index is unscrambled in place before it is parsed,
// while the body is handed over as stored. An index that parse rejects is reported as having no
// entries.
bool ScriptPackBuilder::readPack(const std::string& packDir, LuaPackIndex& index, std::vector<unsigned char>& body) {
    const fs::path dir(packDir);
    std::vector<unsigned char> indexBytes;
    if (!readFile(dir / kIndexName, indexBytes)) return fail("cannot read " + (dir / kIndexName).string());
    LuaPackCipher::unscramble(indexBytes.data(), indexBytes.size(), LuaPackCipher::kIndexKey);
    if (!index.parse(indexBytes.data(), indexBytes.size())) return fail("no entries in " + (dir / kIndexName).string());
    if (!readFile(dir / kBodyName, body)) return fail("cannot read " + (dir / kBodyName).string());
    return true;
}

bool ScriptPackBuilder::list(const std::string& packDir) {
    LuaPackIndex index;
    std::vector<unsigned char> body;
    if (!readPack(packDir, index, body)) return false;
    for (const auto& [name, info] : index.entries()) std::printf("%s %d %d\n", name.c_str(), info.offset, info.length);
    return true;
}

bool ScriptPackBuilder::unpack(const std::string& packDir, const std::string& outDir) {
    LuaPackIndex index;
    std::vector<unsigned char> body;
    if (!readPack(packDir, index, body)) return false;
    size_t done = 0;
    for (const auto& [name, info] : index.entries()) {
        // The names come from a file, so they are tested again before being joined to outDir. The
        // first refusal ends the run, and scripts already written stay on disk.
        if (!isSafeRelativeName(name)) return fail("refusing to unpack outside the folder: " + name);
        std::vector<unsigned char> text;
        if (!LuaPackIndex::readScript(body.data(), body.size(), info, text))
            return fail("slice outside the body: " + name);
        // Drops the byte that readScript leaves after the script's own text; otherwise each
        // unpacked file would be one byte longer than its source.
        text.pop_back();
        if (!writeFile(fs::path(outDir) / name, text))
            return fail("cannot write " + (fs::path(outDir) / name).string());
        std::fprintf(m_progress, "[%zu/%zu] %s\n", ++done, index.entries().size(), name.c_str());
    }
    return true;
}
