/*
 * Runs the script packing tool as a child process and checks its exit status, its printed text and
 * the files it leaves. Each test lays out small scripts or packs under the fixture's folder, calls
 * run, and then looks at the status and the captured text. Two tests also hand the result to the
 * script stack, so the tool's output is held to what the loader accepts.
 */
#include "tests/script/LuaPackFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool with the given arguments; keeps its exit status and its output.
class ScriptPackToolTest : public LuaPackFixture {
protected:
    // Puts the tool's path before the arguments. The text goes into output and the status is
    // returned, so a failed check can print what the tool said.
    int run(const std::vector<std::string>& args) {
        std::vector<std::string> command = {SCRIPTPACK_PATH};
        command.insert(command.end(), args.begin(), args.end());
        test_support::ProgramRun tool = test_support::runProgram(command, test_support::ChildOutput::CaptureWithErrors);
        output = tool.output;
        return tool.status;
    }

    // Hands the text on with its full length, so an embedded zero byte does not end it early.
    void writeText(const fs::path& path, const std::string& text) {
        writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    }

    static std::string readText(const fs::path& path) { return test_support::readFile(path.string()); }

    // Text of the latest run, error output included. The next run replaces it, so check it first.
    std::string output;
};

TEST_F(ScriptPackToolTest, PackListUnpackRoundTripIsByteIdentical) {
    const fs::path src = dir / "src";
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"scripts/main.lua", "main = 'ran'\n"},
        {"scripts/ui/panel.lua", "return { title = \"caf\xc3\xa9\" }\r\n"},
        {"scripts/empty.lua", ""},
    };
    for (const auto& [name, text] : scripts) writeText(src / name, text);
    writeText(src / "scripts" / "notes.txt", "not a script");
    writeText(src / "other" / "skip.lua", "skipped = true");

    ASSERT_EQ(run({"build", src.string(), (dir / "root").string(), "scripts"}), 0) << output;
    // Only three of the five files count: notes.txt has another extension, and other/skip.lua lies
    // outside the scripts folder named in the command.
    EXPECT_NE(output.find("[3/3]"), std::string::npos) << output;

    ASSERT_EQ(run({"list", (dir / "root").string()}), 0) << output;
    // Each line is name, offset and size, ordered by name. The empty script takes no room, so
    // main.lua also starts at 0, and its 13 bytes put panel.lua at 13.
    EXPECT_EQ(output, "scripts/empty.lua 0 0\nscripts/main.lua 0 13\nscripts/ui/panel.lua 13 28\n");

    ASSERT_EQ(run({"unpack", (dir / "root").string(), (dir / "out").string()}), 0) << output;
    for (const auto& [name, text] : scripts) EXPECT_EQ(readText(dir / "out" / name), text) << name;
    EXPECT_FALSE(fs::exists(dir / "out" / "other"));

    // What the tool packs, the loader runs.
    EXPECT_EQ(stack.executeScriptFile("scripts/main.lua"), 0);
    EXPECT_EQ(global("main"), "ran");
    EXPECT_EQ(stack.executeString("return require('scripts/ui/panel').title == 'caf\xc3\xa9'"), 1);
}

TEST_F(ScriptPackToolTest, EscriptIsALooseScriptTheLoaderPrefers) {
    // The packed and the loose copy set the same global to different values, so its value tells
    // which one ran.
    writePack({{"scripts/hot.lua", "hot = 'packed'"}});
    writeText(dir / "hot.lua", "hot = 'loose'");
    ASSERT_EQ(run({"escript", (dir / "hot.lua").string(), (dir / "root" / "scripts" / "hot.escript").string()}), 0)
        << output;
    EXPECT_EQ(stack.executeScriptFile("scripts/hot.lua"), 0);
    EXPECT_EQ(global("hot"), "loose");

    // Without an output name the loose file goes beside the script.
    ASSERT_EQ(run({"escript", (dir / "hot.lua").string()}), 0) << output;
    EXPECT_TRUE(fs::exists(dir / "hot.escript"));
}

TEST_F(ScriptPackToolTest, RefusesScriptsThatCannotRunWithFileAndLine) {
    const char zeroByte[] = "x = 1\n\nz = '\0'\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"x = 1\ny = = 2\n", "bad.lua:2:"},
        {std::string(zeroByte, sizeof zeroByte - 1), "bad.lua:3: contains a zero byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const fs::path src = dir / "src";
        // Clears the scripts of the case before, so only this case's bad.lua can stop the build.
        fs::remove_all(src);
        writeText(src / "good.lua", "ok = 1");
        writeText(src / "bad.lua", c.text);
        EXPECT_EQ(run({"build", src.string(), (dir / "packed").string()}), 1);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_NE(output.find((src / "bad.lua").string()), std::string::npos) << output;
        // One bad script stops the whole build: good.lua alone must not leave a pack behind.
        EXPECT_FALSE(fs::exists(dir / "packed" / "scriptPack.pri"));
        EXPECT_EQ(run({"escript", (src / "bad.lua").string()}), 1);
    }
}

TEST_F(ScriptPackToolTest, UnpackKeepsEveryNameInsideTheFolder) {
    // The slice 0,4 fits the four-byte body, so only the name can be the reason for refusal.
    // Joined to out, it would land in dir.
    writeRawPack("../escaped.lua,0,4\n", {"x=1\n"});
    EXPECT_EQ(run({"unpack", (dir / "root").string(), (dir / "out").string()}), 1);
    EXPECT_NE(output.find("../escaped.lua"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "escaped.lua"));

    // Offset 2 plus size 10 ends at 12, past the four bytes of the body.
    writeRawPack("a.lua,2,10\n", {"x=1\n"});
    EXPECT_EQ(run({"unpack", (dir / "root").string(), (dir / "out").string()}), 1);
    EXPECT_NE(output.find("slice outside the body: a.lua"), std::string::npos) << output;
}

TEST_F(ScriptPackToolTest, CommandLineErrorsExitNonZero) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(output.find("scriptpack build ROOT OUTDIR"), std::string::npos);
    // No command at all is an error, while asking for help is not.
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(run({"frobnicate"}), 1);
    EXPECT_EQ(run({"build", (dir / "nowhere").string(), (dir / "out").string()}), 1);
    EXPECT_NE(output.find("not a folder"), std::string::npos) << output;
    EXPECT_EQ(run({"list", (dir / "nowhere").string()}), 1);
    EXPECT_NE(output.find("cannot read"), std::string::npos) << output;
}

}  // namespace
