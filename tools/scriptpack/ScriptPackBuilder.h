#pragma once

#include <cstdio>
#include <string>
#include <vector>

class LuaPackIndex;

// The work of the script pack tool: builds "scriptPack.pri" and "scriptPack.pack" from a folder of
// ".lua" files, writes loose ".escript" files, and lists or unpacks a pack. Every operation returns
// false with a one-line reason in error(); progress lines go to the output stream it was given.
class ScriptPackBuilder {
public:
    explicit ScriptPackBuilder(std::FILE* progress) : m_progress(progress) {}

    // Packs every ".lua" file below each folder (relative to root; the whole root when none),
    // named by its path relative to root, into outDir.
    bool build(const std::string& root, const std::vector<std::string>& folders, const std::string& outDir);
    // Writes one script as a loose scrambled file.
    bool writeEscript(const std::string& script, const std::string& out);
    // Prints "name offset length" for every index entry of the pack in packDir.
    bool list(const std::string& packDir);
    // Writes every packed script to outDir under its name.
    bool unpack(const std::string& packDir, const std::string& outDir);

    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& reason);
    bool readScript(const std::string& path, std::vector<unsigned char>& text);
    bool checkScript(const std::string& path, const std::vector<unsigned char>& text);
    bool readPack(const std::string& packDir, LuaPackIndex& index, std::vector<unsigned char>& body);

    std::FILE* m_progress;
    std::string m_error;
};
