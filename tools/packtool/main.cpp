// packtool: the command-line face of the pack builder.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "src/storage/packbuild/CCPackTool.h"
#include "tools/packtool/PackListing.h"

namespace {

const char kUsage[] =
    "usage: packtool COMMAND ARGS...\n"
    "\n"
    "Builds and edits pack archives (\"PACK\" files) and their partner lists (ARCHIVE.txt).\n"
    "\n"
    "commands:\n"
    "  pack ARCHIVE ROOT [FOLDER]     pack every file below ROOT/FOLDER (default: ROOT itself)\n"
    "                                 whose name has an extension other than .scc; element\n"
    "                                 names are paths relative to ROOT\n"
    "  combine TARGET SOURCE          copy into the existing TARGET every element of SOURCE\n"
    "                                 that TARGET lacks or holds differently\n"
    "  diff OUT OLD NEW               write OUT with the elements of NEW that OLD lacks or holds\n"
    "                                 differently\n"
    "  update OUT OLD.ini NEW.ini     diff over the archives listed in section [Package] of\n"
    "                                 each list (keys Path, 0, 1, ...; names below the list's folder)\n"
    "  extract ARCHIVE ELEMENT FILE   write one element to FILE; ELEMENT is its path below the\n"
    "                                 element root, as packed (assets/ui/a.png)\n"
    "  extract-all ARCHIVE FOLDER     write every element under FOLDER by its partner-list name\n"
    "  list ARCHIVE                   print id, offset, sizes, method, time, CRC and name\n"
    "  --help                         this text\n"
    "\n"
    "At run time the game looks an element up by the hash of the pack root \"assets/\" followed by\n"
    "the name it asks for. To match, put the files under a folder named assets and pack that folder\n"
    "with the element root one level above it:\n"
    "  packtool pack data.pak build/demo assets     (build/demo/assets/ui/a.png -> \"ui/a.png\")\n"
    "Names compare without regard to letter case or \"/\" versus \"\\\".\n"
    "\n"
    "Exit status 0 on success; otherwise 1 with a one-line reason on standard error.\n";

// The pack builder's progress and element messages come through the engine's log; the tool shows
// them on standard output, keeping standard error for its one-line reason. The builder's last error
// line is kept, so that reason can say why (an archive refused, an element unreadable).
void PrintLogLine(void* lastError, const char* line) {
    std::printf("%s\n", line);
    // Flushed after each line so that, when both streams go to the same terminal, the log appears
    // before the reason that FailWith writes to standard error.
    std::fflush(stdout);
    const char kError[] = "Error: ";
    // sizeof counts the terminating zero, hence the minus one: seven characters are compared and
    // the rest of the line is kept, so "Error: bad index" stores "bad index". A later error line
    // replaces an earlier one, and other lines leave the stored text alone.
    if (std::strncmp(line, kError, sizeof(kError) - 1) == 0) {
        *static_cast<std::string*>(lastError) = line + sizeof(kError) - 1;
    }
}

// The one-line reason, with the builder's last error when it gave one.
int FailWith(const std::string& reason, const std::string& lastError) {
    // For example, "cannot open archive a.pak" with a stored "bad index" prints as "cannot open
    // archive a.pak: bad index".
    const std::string why = lastError.empty() ? reason : reason + ": " + lastError;
    std::fprintf(stderr, "packtool: %s\n", why.c_str());
    return 1;
}

// Clears the operation's path table and fills its entries 1 to 3.
void SetArgs(const char* first, const char* second = "", const char* third = "") {
    // Entry 0 starts empty. The archive path goes to CheckArgs as an argument of its own, and Run
    // reads entry 0 only after that call.
    const char* values[kPakArgCount] = {"", first, second, third};
    // Arguments the caller left out are copied as empty strings, which wipes what an earlier call
    // put in those entries. The size bound keeps each copy, with its terminator, inside its slot.
    for (int i = 0; i < kPakArgCount; ++i) std::snprintf(g_szPakArgs[i], kPakArgSize, "%s", values[i]);
}

// Needs argc of at least 2, which main ensures. A command checks its argument count before it
// touches argv[2] and beyond. Except for list, it then fills the shared g_szPakArgs table, has
// CheckArgs accept the operation, and calls the builder with entries of that table, so this order
// must stay.
int Run(int argc, char** argv, const std::string& lastError) {
    // Captured by reference because lastError is the string the log sink writes to: it has to be
    // read when a failure is reported, after the builder has logged, not when Run starts.
    const auto Fail = [&lastError](const std::string& reason) { return FailWith(reason, lastError); };
    const std::string command = argv[1];
    // Counts what follows the command: "packtool diff out.pak a.pak b.pak" has an argc of 5 and an
    // extra of 3.
    const int extra = argc - 2;
    if (command == "list") {
        if (extra != 1) return Fail("list needs ARCHIVE");
        return ListPack(argv[2]) ? 0 : Fail(std::string("cannot open archive ") + argv[2]);
    }
    if (command == "pack") {
        if (extra != 2 && extra != 3) return Fail("pack needs ARCHIVE ROOT [FOLDER]");
        // Without FOLDER the entry is ".", which means ROOT itself, rather than the empty string
        // SetArgs would put there by default.
        SetArgs(argv[3], extra == 3 ? argv[4] : ".");
        // Getting back the operation that was passed in means the arguments were accepted; any
        // other value is treated as a refusal. The other commands test it in the same way.
        if (CheckArgs(PACK_OPER_PAK_FOLDER, argv[2]) != PACK_OPER_PAK_FOLDER) return Fail("pack needs ARCHIVE ROOT");
        return PakFolder(g_szPakArgs[0], g_szPakArgs[1], g_szPakArgs[2]) == 0
                   ? 0
                   : Fail(std::string("cannot read the files or write the archive ") + argv[2]);
    }
    if (command == "combine") {
        if (extra != 2) return Fail("combine needs TARGET SOURCE");
        SetArgs(argv[3]);
        if (CheckArgs(PACK_OPER_COMBINE, argv[2]) != PACK_OPER_COMBINE) return Fail("combine needs TARGET SOURCE");
        return CombinePak(g_szPakArgs[0], g_szPakArgs[1]) == 0
                   ? 0
                   : Fail(std::string("cannot open both archives or copy every element into ") + argv[2]);
    }
    if (command == "diff" || command == "update") {
        // Both commands take three arguments in the same table entries. They differ in the
        // operation code, the builder function and the wording of a failure.
        const bool diff = command == "diff";
        const PACK_OPER_INDEX index = diff ? PACK_OPER_DIFF : PACK_OPER_UPDATE;
        const std::string usage = command + (diff ? " needs OUT OLD NEW" : " needs OUT OLD.ini NEW.ini");
        if (extra != 3) return Fail(usage);
        SetArgs(argv[3], argv[4]);
        if (CheckArgs(index, argv[2]) != index) return Fail(usage);
        const int result = diff ? DiffPak(g_szPakArgs[0], g_szPakArgs[1], g_szPakArgs[2])
                                : UpdatePak(g_szPakArgs[0], g_szPakArgs[1], g_szPakArgs[2]);
        return result == 0
                   ? 0
                   : Fail(std::string(diff ? "cannot open the archives" : "cannot read the lists or their archives") +
                          " or write every element into " + argv[2]);
    }
    if (command == "extract") {
        if (extra != 3) return Fail("extract needs ARCHIVE ELEMENT FILE");
        // Entry 1 is where extract-all puts its folder. It stays empty here, and entries 2 and 3
        // hold the element and the output file, since both commands share PACK_OPER_EXTRACT.
        SetArgs("", argv[3], argv[4]);
        if (CheckArgs(PACK_OPER_EXTRACT, argv[2]) != PACK_OPER_EXTRACT)
            return Fail("extract needs ARCHIVE ELEMENT FILE");
        return ExtractPak(g_szPakArgs[0], "", g_szPakArgs[2], g_szPakArgs[3]) == 0
                   ? 0
                   : Fail(std::string("cannot extract ") + argv[3] + " from " + argv[2]);
    }
    if (command == "extract-all") {
        if (extra != 2) return Fail("extract-all needs ARCHIVE FOLDER");
        SetArgs(argv[3]);
        if (CheckArgs(PACK_OPER_EXTRACT, argv[2]) != PACK_OPER_EXTRACT) return Fail("extract-all needs ARCHIVE FOLDER");
        // The mirror image of extract: the folder is given while element and file are empty, which
        // asks the same function for the whole archive.
        return ExtractPak(g_szPakArgs[0], g_szPakArgs[1], "", "") == 0
                   ? 0
                   : Fail(std::string("cannot open ") + argv[2] + " or extract all of its elements");
    }
    return Fail("unknown command " + command + " (see --help)");
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before the log sink and the builder are set up, as help needs neither. Requested
    // help goes to standard output with status 0; a call without arguments is an error, so the
    // same text goes to standard error with status 1.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    std::string lastError;  // the builder's last error line, without its "Error: "
    // The sink writes through this pointer, so lastError must outlive every logged line.
    // Installing it before Pak_Initialize also catches what is logged during start-up.
    engine::setLogSink(&PrintLogLine, &lastError);
    Pak_Initialize();
    // Run returns its status instead of exiting, so Pak_Unitialize follows failures as well as
    // successes.
    const int status = Run(argc, argv, lastError);
    Pak_Unitialize();
    return status;
}
