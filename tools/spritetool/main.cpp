// spritetool: builds frame-part sprite files from JSON descriptions, dumps them back, and cuts folders of
// frame pictures into a sheet and its description.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/WdpCodec.h"
#include "tools/common/ToolFiles.h"
#include "tools/spritetool/SpriteJson.h"
#include "tools/spritetool/SpriteSheet.h"

namespace {

void printHelp() {
    std::printf(
        "usage:\n"
        "  spritetool build DESC.json OUT.bsprite\n"
        "      writes the binary sprite file of a JSON description (images, modules, frames, animations)\n"
        "  spritetool dump FILE.bsprite [OUT.json]\n"
        "      writes the description of a binary sprite file (to standard output without OUT.json);\n"
        "      building the dump gives the same bytes\n"
        "  spritetool sheet FOLDER OUT.png|OUT.wdp OUT.json [--name NAME] [--ticks N] [--origin X,Y] [--padding N]\n"
        "      cuts the PNG frames of FOLDER into the sheet OUT and the description OUT.json (for build);\n"
        "      a sheet named .wdp is written in that scrambled form, which the game reads for requests of\n"
        "      the .png name, so the description names it with .png;\n"
        "      frames are named ANIMATION_STEP.png (\"walk_2_01.png\": step 1 of \"walk_2\"), trimmed of their\n"
        "      transparent border, and equal pictures share one module. --name: the sprite's name (default:\n"
        "      the folder's); --ticks: each step's duration in animation ticks (1); --origin: the point of\n"
        "      each frame the sprite stands on, in pixels from its top-left corner (default: bottom centre);\n"
        "      --padding: pixels between modules (1)\n");
}

// Callers return the value as the exit code, so an error ends the command in one statement.
int fail(const std::string& reason) {
    return tool::Fail("spritetool", reason);
}

// A whole decimal int, nothing else.
bool parseInt(const std::string& text, int& value) {
    // Nine characters, a minus sign included, always fit a 32-bit int, so std::stoi can't throw
    // for range. A lone "-", a "+5" or a trailing space is refused, and value is then left as it
    // was.
    if (text.empty() || text.size() > 9) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-' && text.size() > 1)))
            return false;
    value = std::stoi(text);
    return true;
}

// Reads argv[2] to argv[4] unchecked, so main must have made sure that argc is at least 5.
int sheet(int argc, char** argv) {
    SheetOptions options;
    options.folder = argv[2];
    const std::string sheetPath = argv[3], descriptionPath = argv[4];
    const std::filesystem::path sheetFile(sheetPath);
    const bool wdp = sheetFile.extension() == ".wdp";
    // Only the file name goes into the description, without its folder: "out/hero.wdp" becomes
    // "hero.png". The path is copied first, since replace_extension changes the object it is
    // called on.
    options.imageFile =
        (wdp ? std::filesystem::path(sheetFile).replace_extension(".png") : sheetFile).filename().string();
    // Options come in name and value pairs, hence the step of 2; when one is repeated, the last
    // value wins.
    for (int i = 5; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return fail(option + " needs a value");
        const std::string value = argv[i + 1];
        // Only --origin uses the comma: "8,16" splits at index 1 into 8 and 16. Its parts must not
        // be negative, because CutSheet takes a negative origin as a request for the default.
        const size_t comma = value.find(',');
        bool good = true;
        if (option == "--name")
            options.name = value;
        else if (option == "--ticks")
            good = parseInt(value, options.ticks) && options.ticks > 0;
        else if (option == "--padding")
            good = parseInt(value, options.padding) && options.padding >= 0;
        else if (option == "--origin")
            good = comma != std::string::npos && parseInt(value.substr(0, comma), options.originX) &&
                   parseInt(value.substr(comma + 1), options.originY) && options.originX >= 0 && options.originY >= 0;
        else
            return fail("unknown option " + option);
        // parseInt may already have stored an out-of-range value in options, but the command ends
        // here before anything uses it.
        if (!good) return fail("bad value for " + option + ": " + value);
    }
    SheetResult result;
    std::string reason;
    const auto progress = [](int done, int total) {
        // About ten lines for a big folder, one for each frame of a small one.
        const int every = std::max(1, total / 10);
        // With 250 frames every is 25, which gives ten lines; with 7 it is 1, a line for each. The
        // second test reports the end when the total isn't a multiple: 25 frames print at 2, 4 and
        // so on to 24, then at 25. The lines go to stderr.
        if (done % every == 0 || done == total) std::fprintf(stderr, "spritetool: %d/%d frames read\n", done, total);
    };
    // Nothing has been written up to this point, so a bad frame or an oversized sheet leaves
    // existing output files alone.
    if (!CutSheet(options, result, reason, progress)) return fail(reason);
    if (!result.sheet.savePNG(sheetPath)) return fail("cannot write " + sheetPath);
    // The PNG encoder writes to a path, so the finished file is read back, scrambled in place in
    // memory and written over itself under the same name.
    if (wdp) {
        std::vector<unsigned char> bytes;
        if (!tool::ReadFile(sheetPath.c_str(), bytes)) return fail("cannot read back " + sheetPath);
        engine::scrambleWdp(bytes.data(), bytes.size());
        if (!tool::WriteFile(sheetPath.c_str(), bytes.data(), bytes.size())) return fail("cannot write " + sheetPath);
    }
    // The description comes last, so it is written only once the sheet is in place.
    if (!tool::WriteFile(descriptionPath.c_str(), result.description.data(), result.description.size()))
        return fail("cannot write " + descriptionPath);
    std::fprintf(stderr, "spritetool: %d frames, %d modules, %d animations in a %dx%d sheet\n", result.frames,
                 result.modules, result.animations, result.sheet.getWidth(), result.sheet.getHeight());
    return 0;
}

}  // namespace

// Exit code 2 stands for a usage mistake and 0 for success or requested help. A known command with
// the wrong number of arguments matches no branch and ends at the help text below.
int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    if (command == "build" && argc == 4) {
        std::vector<unsigned char> text;
        if (!tool::ReadFile(argv[2], text)) return fail(std::string("cannot read ") + argv[2]);
        std::vector<unsigned char> bytes;
        std::string reason;
        if (!BuildSprite(std::string(text.begin(), text.end()), bytes, reason))
            return fail(std::string(argv[2]) + ": " + reason);
        // The output is opened only after the whole build has succeeded, so a faulty description
        // doesn't overwrite an earlier sprite file.
        if (!tool::WriteFile(argv[3], bytes.data(), bytes.size())) return fail(std::string("cannot write ") + argv[3]);
        return 0;
    }
    if (command == "dump" && (argc == 3 || argc == 4)) {
        std::vector<unsigned char> bytes;
        if (!tool::ReadFile(argv[2], bytes)) return fail(std::string("cannot read ") + argv[2]);
        std::string json, reason;
        if (!DumpSprite(bytes, json, reason)) return fail(std::string(argv[2]) + ": " + reason);
        // Standard output gets the JSON and nothing else, so it can be redirected to a file or
        // piped; a short write turns into exit code 1.
        if (argc == 3) return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
        if (!tool::WriteFile(argv[3], json.data(), json.size())) return fail(std::string("cannot write ") + argv[3]);
        return 0;
    }
    // Five arguments are the program, the command and its three paths; whatever follows is parsed
    // as options in sheet.
    if (command == "sheet" && argc >= 5) return sheet(argc, argv);
    printHelp();
    return 2;
}
