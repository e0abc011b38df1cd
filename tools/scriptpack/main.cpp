// scriptpack: builds, lists and unpacks the game's script packs and writes loose ".escript" files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/script/LuaPackCipher.h"
#include "tools/scriptpack/ScriptPackBuilder.h"

namespace {

// The casts to unsigned match the two %u fields whatever type the constants have, since printf
// cannot convert its arguments itself.
void printHelp() {
    std::printf(
        "usage:\n"
        "  scriptpack build ROOT OUTDIR [FOLDER...]\n"
        "      packs every .lua file below the FOLDERs of ROOT (all of ROOT when none), named by its path\n"
        "      relative to ROOT (for example scripts/main.lua), into OUTDIR/scriptPack.pri and\n"
        "      OUTDIR/scriptPack.pack\n"
        "  scriptpack escript SCRIPT.lua [OUT.escript]\n"
        "      writes one script as a loose scrambled file (by default beside it, as .escript)\n"
        "  scriptpack list PACKDIR\n"
        "      prints name, offset and length of every script in PACKDIR's pack\n"
        "  scriptpack unpack PACKDIR OUTDIR\n"
        "      writes every script of PACKDIR's pack to OUTDIR under its name\n"
        "Every script is compiled before it is packed; one that does not compile or holds a zero byte is\n"
        "refused. The scrambling constants are build settings (index %u, scripts %u).\n",
        static_cast<unsigned>(LuaPackCipher::kIndexKey), static_cast<unsigned>(LuaPackCipher::kScriptKey));
}

// Swaps a final ".lua" for ".escript" and otherwise appends it: "a.lua" gives "a.escript" and
// "a.txt" gives "a.txt.escript". The comparison minds letter case, so "a.LUA" becomes
// "a.LUA.escript".
std::string escriptNameFor(const std::string& script) {
    const std::string extension = ".lua";
    // The size test comes first because the subtraction is unsigned and would wrap round for a
    // name shorter than four characters.
    if (script.size() >= extension.size() &&
        script.compare(script.size() - extension.size(), extension.size(), extension) == 0)
        return script.substr(0, script.size() - extension.size()) + ".escript";
    return script + ".escript";
}

}  // namespace

int main(int argc, char** argv) {
    // Leaves out the program name, so args[0] is the command and the sizes tested below include
    // it.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printHelp();
        return args.empty() ? 1 : 0;
    }
    ScriptPackBuilder builder(stdout);
    const std::string& command = args[0];
    bool ok = false;
    // Name and argument count are tested together, so a known command with the wrong count ends in
    // the last branch like an unknown one, and no branch reads past the end of args. With exactly
    // three arguments the folder range is empty, and build takes all of ROOT.
    if (command == "build" && args.size() >= 3)
        ok = builder.build(args[1], std::vector<std::string>(args.begin() + 3, args.end()), args[2]);
    else if (command == "escript" && (args.size() == 2 || args.size() == 3))
        ok = builder.writeEscript(args[1], args.size() == 3 ? args[2] : escriptNameFor(args[1]));
    else if (command == "list" && args.size() == 2)
        ok = builder.list(args[1]);
    else if (command == "unpack" && args.size() == 3)
        ok = builder.unpack(args[1], args[2]);
    else {
        std::fprintf(stderr, "scriptpack: bad arguments for '%s' (see scriptpack --help)\n", command.c_str());
        return 1;
    }
    // The builder only records why it failed; printing the reason and choosing the exit status
    // happen here.
    if (!ok) {
        std::fprintf(stderr, "scriptpack: %s\n", builder.error().c_str());
        return 1;
    }
    return 0;
}
