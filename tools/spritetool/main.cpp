// spritetool: builds frame-part sprite files from JSON descriptions and dumps them back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/spritetool/SpriteJson.h"

namespace {

void printHelp()
{
    std::printf(
        "usage:\n"
        "  spritetool build DESC.json OUT.bsprite\n"
        "      writes the binary sprite file of a JSON description (images, modules, frames, animations)\n"
        "  spritetool dump FILE.bsprite [OUT.json]\n"
        "      writes the description of a binary sprite file (to standard output without OUT.json);\n"
        "      building the dump gives the same bytes\n");
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "spritetool: %s\n", reason.c_str());
    return 1;
}

bool readFile(const char* path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const char* path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    if (command == "build" && argc == 4) {
        std::vector<unsigned char> text;
        if (!readFile(argv[2], text)) return fail(std::string("cannot read ") + argv[2]);
        std::vector<unsigned char> bytes;
        std::string reason;
        if (!BuildSprite(std::string(text.begin(), text.end()), bytes, reason))
            return fail(std::string(argv[2]) + ": " + reason);
        if (!writeFile(argv[3], bytes.data(), bytes.size())) return fail(std::string("cannot write ") + argv[3]);
        return 0;
    }
    if (command == "dump" && (argc == 3 || argc == 4)) {
        std::vector<unsigned char> bytes;
        if (!readFile(argv[2], bytes)) return fail(std::string("cannot read ") + argv[2]);
        std::string json, reason;
        if (!DumpSprite(bytes, json, reason)) return fail(std::string(argv[2]) + ": " + reason);
        if (argc == 3) return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
        if (!writeFile(argv[3], json.data(), json.size())) return fail(std::string("cannot write ") + argv[3]);
        return 0;
    }
    printHelp();
    return 2;
}
