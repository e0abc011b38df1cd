// uitool: builds binary layout files from the JSON layout form and dumps them back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/engine_ext/UILayoutJsonCoder.h"
#include "src/engine_ext/UILayoutReader.h"

namespace {

void printHelp() {
    std::printf(
        "usage:\n"
        "  uitool build LAYOUT.json OUT.bui\n"
        "      writes the binary layout of a JSON layout (both variants: the version text chooses)\n"
        "  uitool dump FILE.bui [OUT.json]\n"
        "      writes the JSON form of a binary layout (to standard output without OUT);\n"
        "      building the dump gives the same bytes\n");
}

// Messages go to stderr so that they never mix with a dump on standard output; the 1 is used as
// the exit code.
int fail(const std::string& reason) {
    std::fprintf(stderr, "uitool: %s\n", reason.c_str());
    return 1;
}

// Handed to UILayoutJsonCoder::Build as its callback; it prints only for multiples of 100, so a
// count of 250 is silent.
void progress(int widgets) {
    if (widgets % 100 == 0) std::fprintf(stderr, "uitool: %d widgets written\n", widgets);
}

// Binary mode keeps Windows from translating line ends, which would damage a binary layout. The
// old contents of out are replaced, and an empty file is a success with an empty string.
bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const char* path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Buffered data may reach the disk only in fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

}  // namespace

// Each command checks its own argument count and names the expected form. No arguments at all
// print the help and give 1, while asking for help gives 0.
int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return argc < 2 ? 1 : 0;
    }
    const std::string command = argv[1];
    if (command == "build") {
        if (argc != 4) return fail("build takes LAYOUT.json OUT.bui");
        std::string json;
        if (!readFile(argv[2], json)) return fail(std::string("cannot read ") + argv[2]);
        std::vector<unsigned char> bytes;
        std::string error;
        if (!UILayoutJsonCoder::Build(json, bytes, error, progress)) return fail(std::string(argv[2]) + ": " + error);
        // Reached only after a successful build, so a bad layout leaves an existing output file
        // untouched.
        if (!writeFile(argv[3], bytes.data(), bytes.size())) return fail(std::string("cannot write ") + argv[3]);
        std::fprintf(stderr, "uitool: built %s: %zu bytes\n", argv[3], bytes.size());
        return 0;
    }
    if (command == "dump") {
        if (argc != 3 && argc != 4) return fail("dump takes FILE.bui [OUT.json]");
        std::string data;
        if (!readFile(argv[2], data)) return fail(std::string("cannot read ") + argv[2]);
        std::string json, error;
        // The file was read into a std::string, so its chars are viewed as unsigned bytes here;
        // the size is passed along because the data may contain zero bytes.
        if (!UILayoutReader::DumpToJson(reinterpret_cast<const unsigned char*>(data.data()), data.size(), json,
                                        error)) {
            return fail(std::string(argv[2]) + ": " + error);
        }
        // Added before the branch, so the file and standard output get the same text, ending in a
        // newline.
        json += "\n";
        if (argc == 4) {
            if (!writeFile(argv[3], json.data(), json.size())) return fail(std::string("cannot write ") + argv[3]);
            std::fprintf(stderr, "uitool: dumped %s\n", argv[3]);
        } else {
            std::fwrite(json.data(), 1, json.size(), stdout);
        }
        return 0;
    }
    return fail("unknown command " + command + " (see uitool --help)");
}
