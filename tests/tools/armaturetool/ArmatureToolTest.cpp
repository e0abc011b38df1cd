/*
 * Runs the armature tool as a child process and checks its files, messages and exit statuses. The
 * first test turns one JSON export into binary, back into JSON and into binary again, then loads
 * the results with the library's own readers and compares the models and the bytes. The second
 * gives the tool bad input and checks that its last output line names the reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/armature/ArmatureJsonReader.h"
#include "src/engine_ext/BinaryArmatureReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kHero = std::string(BRAMBLE_SOURCE_DIR) + "/demo/world/animations/armature/hero/hero.ExportJson";

engine::ArmatureFileContents readJson(const std::string& path) {
    const std::string text = test_support::readFile(path);
    engine::ArmatureFileContents contents;
    std::string reason;
    // EXPECT is used because ASSERT needs a function returning void. After a failed read the test
    // goes on with whatever contents holds, and the path and reason are in the failure message.
    EXPECT_TRUE(
        engine::ArmatureJsonReader::read(text.data(), text.size(), engine::ArmatureReadOptions(), contents, reason))
        << path << ": " << reason;
    return contents;
}

// JSON export -> binary -> JSON export: both readers fill the same model, and the dump builds to the same bytes.
TEST(ArmatureToolTest, BuildAndDumpKeepEveryValue) {
    test_support::TempFolder folder("armaturetool");
    const std::string built = folder / "hero.barmature";
    const std::string dumped = folder / "hero.dump.ExportJson";
    const std::string rebuilt = folder / "again.barmature";
    test_support::ProgramRun run = test_support::runProgram({ARMATURETOOL_PATH, "build", kHero, built},
                                                            test_support::ChildOutput::CaptureWithErrors);
    // Every later step needs the built file, so the test stops here on failure and shows what the
    // tool printed.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 armatures, 1 animations, 5 textures, 1 sheets"), std::string::npos) << run.output;
    ASSERT_EQ(
        test_support::runProgram({ARMATURETOOL_PATH, "dump", built, dumped}, test_support::ChildOutput::Discard).status,
        0);
    ASSERT_EQ(
        test_support::runProgram({ARMATURETOOL_PATH, "build", dumped, rebuilt}, test_support::ChildOutput::Discard)
            .status,
        0);

    const engine::ArmatureFileContents original = readJson(kHero);
    const std::vector<unsigned char> bytes = test_support::readFileBytes(built);
    engine::ArmatureFileContents binary;
    ASSERT_TRUE(BinaryArmatureReader::Read(bytes.data(), bytes.size(), BinaryArmatureReader::Options(), binary));
    // The binary read back must equal the model read straight from the source JSON, which never
    // went through the tool.
    EXPECT_EQ(binary, original);
    EXPECT_EQ(readJson(dumped), original);
    // Equal bytes after the detour through JSON show that the dump keeps everything the binary
    // form records.
    EXPECT_EQ(test_support::readFileBytes(rebuilt), bytes);

    // Without an output path, dump writes the JSON to standard output, and it must match the
    // dumped file byte for byte.
    const test_support::ProgramRun toStdout =
        test_support::runProgram({ARMATURETOOL_PATH, "dump", built}, test_support::ChildOutput::Capture);
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.output, test_support::readFile(dumped));
}

TEST(ArmatureToolTest, FailuresGiveOneLineReasons) {
    test_support::TempFolder folder("armaturetool");
    const std::string junk = folder.write("junk.barmature", std::string("\x01\x02", 2));
    const std::string text = folder.write("text.ExportJson", "[1, 2]");
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The text file is valid JSON with a list at its top, so it is refused for its shape and not
    // for its syntax. The folder no/such/folder does not exist, and the tool is expected to fail
    // there rather than make it.
    const Case cases[] = {
        {{"build", folder / "none.ExportJson", folder / "x"}, "cannot read"},
        {{"build", text, folder / "x"}, "not a JSON object"},
        {{"build", kHero, folder / "no/such/folder/x"}, "cannot write"},
        {{"dump", junk}, "not a complete binary armature file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{ARMATURETOOL_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const test_support::ProgramRun run =
            test_support::runProgram(argv, test_support::ChildOutput::CaptureWithErrors);
        EXPECT_EQ(run.status, 1) << c.reason;
        // Progress lines may come first; the reason is the one last line.
        ASSERT_FALSE(run.output.empty());
        // The search starts at size - 2 to step over the final line break. For "a\nb\n" it starts
        // at 2, finds the break at 1, and the last line begins at 2. With a single line rfind
        // gives npos, and adding 1 wraps to 0, the start of the output.
        const size_t lastLine = run.output.rfind('\n', run.output.size() - 2) + 1;
        const std::string reason = run.output.substr(lastLine);
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(reason.rfind("armaturetool: ", 0), 0u) << run.output;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << run.output;
    }
    EXPECT_EQ(test_support::runProgram({ARMATURETOOL_PATH, "--help"}, test_support::ChildOutput::Discard).status, 0);
    // An unknown command gives 2, which sets wrong usage apart from the 1 of work that failed.
    EXPECT_EQ(test_support::runProgram({ARMATURETOOL_PATH, "frobnicate"}, test_support::ChildOutput::Discard).status,
              2);
}

}  // namespace
