#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/engine_ext/TesselSpriteInfo.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tools/spritetool/SpriteJson.h"

namespace {

const char* kDescription = R"({
  "name": "monster/bat",
  "images": [{"id": 1, "file": "bat.png"}, {"id": 2, "transparent": 16711935, "file": "wing.png"}],
  "modules": [{"id": 10, "image": 0, "x": 0, "y": 0, "width": 16, "height": 12, "name": "body"},
              {"id": 11, "image": 1, "x": 16, "y": 0, "width": 8, "height": 8}],
  "frames": [{"id": 1, "name": "flap", "parts": [{"module": 10, "x": -8, "y": -6},
                                                 {"module": 11, "x": 4, "y": -10, "flags": 2},
                                                 {"module": 12, "lookup": 11, "x": -12, "y": -10}]},
             {"id": 2, "parts": []}],
  "animations": [{"id": 100, "name": "fly", "steps": [{"x": 0, "y": 0, "duration": 3, "frame": 1},
                                                      {"x": 0, "y": 2, "duration": 3, "frame": 2}]}]
})";

TEST(SpriteToolTest, BuildDumpBuildGivesTheSameBytesAndTheReaderSeesTheModel)
{
    std::vector<unsigned char> first, second;
    std::string json, reason;
    ASSERT_TRUE(BuildSprite(kDescription, first, reason)) << reason;
    ASSERT_TRUE(DumpSprite(first, json, reason)) << reason;
    ASSERT_TRUE(BuildSprite(json, second, reason)) << reason;
    EXPECT_EQ(first, second);

    TesselSpriteInfo info;
    ASSERT_TRUE(info.LoadFromBFile(reinterpret_cast<const char*>(first.data()), first.size()));
    EXPECT_EQ(info.partCapacity, 3);
    ASSERT_EQ(info.frames.at(1)->parts.size(), 3u);
    EXPECT_EQ(info.frames.at(1)->parts[2]->moduleId, 12);
    EXPECT_EQ(info.frames.at(1)->parts[2]->module, info.modules.at(11).get());
    EXPECT_EQ(info.images.at(2)->transparentColor, 16711935);
    EXPECT_EQ(info.FindAnimation("fly")->steps[1]->frame, info.frames.at(2).get());
}

TEST(SpriteToolTest, DescriptionsAndFilesThatAreNotOneAreRefusedWithAReason)
{
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"images": [], "modules": [], "frames": []})", "\"animations\" is not a list"},
        {R"({"images": [{"id": "one", "file": "a.png"}], "modules": [], "frames": [], "animations": []})",
         "\"id\" is not a 32-bit integer"},
        {R"({"images": [{"id": 1}], "modules": [], "frames": [], "animations": []})", "missing \"file\""},
        {R"({"images": [], "modules": [{"id": 1, "image": 0, "x": 0, "y": 0, "width": 4294967296, "height": 1}],
             "frames": [], "animations": []})", "\"width\" is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes;
        std::string reason;
        EXPECT_FALSE(BuildSprite(c.json, bytes, reason)) << c.json;
        EXPECT_EQ(reason, c.reason) << c.json;
    }
    std::vector<unsigned char> file;
    std::string reason, json;
    ASSERT_TRUE(BuildSprite(kDescription, file, reason));
    file.resize(file.size() - 1);
    EXPECT_FALSE(DumpSprite(file, json, reason));
    EXPECT_NE(reason.find("damaged at byte"), std::string::npos) << reason;
}

TEST(SpriteToolTest, TheCommandWritesFilesAndSaysWhyItFails)
{
    test_support::TempFolder folder("spritetool");
    const std::string desc = folder.path() + "/bat.json";
    const std::string out = folder.path() + "/bat.bsprite";
    test_support::writeFile(desc, std::string(kDescription));
    EXPECT_EQ(test_support::runProgram({SPRITETOOL_PATH, "build", desc, out}).status, 0);
    const test_support::ProgramRun dump =
        test_support::runProgram({SPRITETOOL_PATH, "dump", out}, test_support::ChildOutput::Capture);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.output.find("\"flap\""), std::string::npos);
    const test_support::ProgramRun missing = test_support::runProgram(
        {SPRITETOOL_PATH, "build", folder.path() + "/none.json", out}, test_support::ChildOutput::CaptureWithErrors);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("spritetool: cannot read"), std::string::npos);
    EXPECT_EQ(test_support::runProgram({SPRITETOOL_PATH, "--help"}, test_support::ChildOutput::Discard).status, 0);
}

}  // namespace
