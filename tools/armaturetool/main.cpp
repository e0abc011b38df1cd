// armaturetool: builds binary armature files from the JSON export form and dumps them back.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureJsonWriter.h"
#include "src/engine_ext/BinaryArmatureReader.h"
#include "src/engine_ext/BinaryArmatureWriter.h"
#include "tools/common/ToolFiles.h"

namespace {

// Serves both a request for help and wrong usage; main picks the exit status.
void printHelp() {
    std::printf(
        "usage:\n"
        "  armaturetool build IN.ExportJson OUT.barmature\n"
        "      writes the binary armature file of a JSON export (armatures, animations, textures, sheets)\n"
        "  armaturetool dump FILE.barmature [OUT.ExportJson]\n"
        "      writes the JSON export form of a binary armature file (to standard output without OUT);\n"
        "      building the dump gives the same bytes\n");
}

int fail(const std::string& reason) {
    return tool::Fail("armaturetool", reason);
}

// Goes to standard error because dump may be writing its JSON to standard output.
void progress(const char* what, const char* path, const engine::ArmatureFileContents& contents) {
    std::fprintf(stderr, "armaturetool: %s %s: %zu armatures, %zu animations, %zu textures, %zu sheets\n", what, path,
                 contents.armatures.size(), contents.animations.size(), contents.textures.size(),
                 contents.spriteSheets.size());
}

}  // namespace

// Exit status is 0 on success or requested help, 1 when the work fails and 2 for wrong usage.
int main(int argc, char** argv) {
    // The count is tested first, since without arguments there is no argv[1] to compare.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    // A known command with the wrong number of arguments falls through to the help at the end:
    // build with only an input has argc 3 and returns 2.
    if (command == "build" && argc == 4) {
        std::vector<unsigned char> text;
        if (!tool::ReadFile(argv[2], text)) return fail(std::string("cannot read ") + argv[2]);
        engine::ArmatureFileContents contents;
        std::string reason;
        // The reader fills reason on failure, and it is shown after the input's name. OUT is not
        // opened until reading and conversion are done, so a bad input leaves an existing OUT as
        // it was.
        if (!engine::ArmatureJsonReader::read(reinterpret_cast<const char*>(text.data()), text.size(),
                                              engine::ArmatureReadOptions(), contents, reason))
            return fail(std::string(argv[2]) + ": " + reason);
        progress("read", argv[2], contents);
        const std::vector<unsigned char> bytes = BinaryArmatureWriter::Write(contents);
        if (!tool::WriteFile(argv[3], bytes.data(), bytes.size())) return fail(std::string("cannot write ") + argv[3]);
        std::fprintf(stderr, "armaturetool: wrote %s (%zu bytes)\n", argv[3], bytes.size());
        return 0;
    }
    if (command == "dump" && (argc == 3 || argc == 4)) {
        std::vector<unsigned char> bytes;
        if (!tool::ReadFile(argv[2], bytes)) return fail(std::string("cannot read ") + argv[2]);
        engine::ArmatureFileContents contents;
        // This reader answers only true or false, so the message is a fixed text.
        if (!BinaryArmatureReader::Read(bytes.data(), bytes.size(), BinaryArmatureReader::Options(), contents))
            return fail(std::string(argv[2]) + ": not a complete binary armature file");
        progress("read", argv[2], contents);
        const std::string json = engine::ArmatureJsonWriter::write(contents);
        // A short write to standard output gives status 1 without a message. In this form only the
        // JSON goes to standard output.
        if (argc == 3) return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
        if (!tool::WriteFile(argv[3], json.data(), json.size())) return fail(std::string("cannot write ") + argv[3]);
        std::fprintf(stderr, "armaturetool: wrote %s (%zu bytes)\n", argv[3], json.size());
        return 0;
    }
    // Reached by an unknown command or a wrong argument count.
    printHelp();
    return 2;
}
