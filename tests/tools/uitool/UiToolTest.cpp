// uitool end to end: build, dump, build the dump again, help and failures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// Reads in binary, so comparing two results compares the files byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream closes at the end of the statement, so the whole text is written out before a
// child process opens the file.
void spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(UiToolTest, BuildsDumpsAndRebuildsBothVariantsToTheSameBytes) {
    test_support::TempFolder folder("uitool");
    // Both rounds use the same four file names, so the second version writes over the files of the
    // first.
    for (const char* version : {"1.2.0.0", "0.2.4.9"}) {
        SCOPED_TRACE(version);
        const std::string json = folder.path() + "/layout.json", built = folder.path() + "/layout.bui",
                          dumped = folder.path() + "/dump.json", rebuilt = folder.path() + "/again.bui";
        spit(json, std::string("{\"version\":\"") + version +
                       R"(","designWidth":320,"designHeight":240,"widgetTree":{"classname":"Panel","options":{},
                       "children":[{"classname":"Button","options":{"name":"ok","normal":"a.png",
                       "normalData":{"resourceType":0,"path":"a.png"}}}]}})");
        test_support::ProgramRun run =
            test_support::runProgram({UITOOL_PATH, "build", json, built}, test_support::ChildOutput::CaptureWithErrors);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("uitool: built"), std::string::npos) << run.output;
        ASSERT_EQ(
            test_support::runProgram({UITOOL_PATH, "dump", built, dumped}, test_support::ChildOutput::Discard).status,
            0);
        EXPECT_NE(slurp(dumped).find("\"name\":\"ok\""), std::string::npos);
        ASSERT_EQ(test_support::runProgram({UITOOL_PATH, "build", dumped, rebuilt}, test_support::ChildOutput::Discard)
                      .status,
                  0);
        // The dump must keep all that build needs: layout.bui becomes dump.json, and building that
        // gives again.bui with the same bytes.
        EXPECT_EQ(slurp(built), slurp(rebuilt));
    }
}

TEST(UiToolTest, TheCommittedSeedsDumpToStandardOutput) {
    // With no output path after the input, dump writes its JSON to standard output, where it is
    // captured.
    test_support::ProgramRun run = test_support::runProgram(
        {UITOOL_PATH, "dump", std::string(CORPUS_DIR) + "/newer.bui"}, test_support::ChildOutput::Capture);
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\"classname\":\"ScrollView\""), std::string::npos) << run.output;
}

TEST(UiToolTest, HelpAndOneLineReasonsOnFailure) {
    test_support::TempFolder folder("uitool");
    test_support::ProgramRun help =
        test_support::runProgram({UITOOL_PATH, "--help"}, test_support::ChildOutput::Capture);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("uitool build LAYOUT.json OUT.bui"), std::string::npos);
    const std::string bad = folder.path() + "/bad.json";
    spit(bad, "{not json");
    // The loop wraps one Panel 64 times, which nests 65 widgets. Unlike bad.json, the result is
    // well-formed JSON.
    std::string deep = R"({"classname":"Panel"})";
    for (int i = 0; i < 64; ++i) deep = R"({"classname":"Panel","children":[)" + deep + "]}";
    const std::string tooDeep = folder.path() + "/deep.json";
    spit(tooDeep, R"({"version":"1.2.0.0","widgetTree":)" + deep + "}");
    const std::string junk = folder.path() + "/junk.bui";
    spit(junk, std::string("\x06\x01\x01", 3));
    // Each row needs at least two entries, because the loop names a failing row by args[1]. The
    // last row leaves out the output path.
    const std::vector<std::vector<std::string>> failing = {
        {UITOOL_PATH, "build", bad, folder.path() + "/out.bui"},
        {UITOOL_PATH, "build", tooDeep, folder.path() + "/out.bui"},
        {UITOOL_PATH, "build", folder.path() + "/missing.json", folder.path() + "/out.bui"},
        {UITOOL_PATH, "dump", junk},
        {UITOOL_PATH, "frobnicate"},
        {UITOOL_PATH, "build", bad},
    };
    for (const auto& args : failing) {
        test_support::ProgramRun run = test_support::runProgram(args, test_support::ChildOutput::CaptureWithErrors);
        EXPECT_NE(run.status, 0) << args[1];
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(run.output.rfind("uitool: ", 0), 0u) << run.output;
        // The first line break must be the last character, which means exactly one line. For an
        // empty output both sides would be npos, but the prefix test has failed by then.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    }
}

}  // namespace
