/*
 * Tests the sprite tool both by calling its functions in this process and by running the command.
 * One group builds a JSON description into sprite bytes, dumps it, builds it again, and loads the
 * bytes with TesselSpriteInfo to see that the links between the parts resolve. The other group
 * draws small PNG frames into a temporary folder, cuts them into one sheet with a description, and
 * passes that description to BuildSprite and the reader as well. The command runs add the exit
 * statuses, the written files and the messages for failures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/image/WdpCodec.h"
#include "src/engine_ext/TesselSpriteInfo.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tools/spritetool/SpriteJson.h"
#include "tools/spritetool/SpriteSheet.h"

namespace {

// Holds the less usual cases on purpose: module 11 has no name, frame 2 has no parts, and the
// third part of frame 1 asks for module 12, which is not in the list, with a lookup of 11.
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

TEST(SpriteToolTest, BuildDumpBuildGivesTheSameBytesAndTheReaderSeesTheModel) {
    std::vector<unsigned char> first, second;
    std::string json, reason;
    ASSERT_TRUE(BuildSprite(kDescription, first, reason)) << reason;
    ASSERT_TRUE(DumpSprite(first, json, reason)) << reason;
    ASSERT_TRUE(BuildSprite(json, second, reason)) << reason;
    // The dump may lay out the JSON differently from the description above, so the comparison is
    // made on the built bytes and not on the text.
    EXPECT_EQ(first, second);

    TesselSpriteInfo info;
    ASSERT_TRUE(info.LoadFromBFile(reinterpret_cast<const char*>(first.data()), first.size()));
    // Frame 1 has three parts and frame 2 none, so 3 is the count of the fullest frame.
    EXPECT_EQ(info.partCapacity, 3);
    ASSERT_EQ(info.frames.at(1)->parts.size(), 3u);
    EXPECT_EQ(info.frames.at(1)->parts[2].moduleId, 12);
    // The part keeps the id it asked for, 12, while its pointer leads to module 11, the one named
    // by lookup.
    EXPECT_EQ(info.frames.at(1)->parts[2].module, info.modules.at(11).get());
    EXPECT_EQ(info.images.at(2)->transparentColor, 16711935);
    // Steps point at the same frame objects that info.frames holds, so comparing addresses is
    // enough.
    EXPECT_EQ(info.FindAnimation("fly")->steps[1].frame, info.frames.at(2).get());
}

TEST(SpriteToolTest, DescriptionsAndFilesThatAreNotOneAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text is meant to fail for one reason, because the whole message is compared. The width
    // 4294967296 is 2 to the power of 32; cut to 32 bits it would become 0, so it has to be
    // refused and not shortened.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"images": [], "modules": [], "frames": []})", "\"animations\" is not a list"},
        {R"({"images": [{"id": "one", "file": "a.png"}], "modules": [], "frames": [], "animations": []})",
         "\"id\" is not a 32-bit integer"},
        {R"({"images": [{"id": 1}], "modules": [], "frames": [], "animations": []})", "missing \"file\""},
        {R"({"images": [], "modules": [{"id": 1, "image": 0, "x": 0, "y": 0, "width": 4294967296, "height": 1}],
             "frames": [], "animations": []})",
         "\"width\" is not a 32-bit integer"},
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
    // Taking off the last byte leaves a file that starts correctly and ends too early, so the
    // damage shows only once the reader gets near the end.
    file.resize(file.size() - 1);
    EXPECT_FALSE(DumpSprite(file, json, reason));
    EXPECT_NE(reason.find("damaged at byte"), std::string::npos) << reason;
}

TEST(SpriteToolTest, TheCommandWritesFilesAndSaysWhyItFails) {
    test_support::TempFolder folder("spritetool");
    const std::string desc = folder.path() + "/bat.json";
    const std::string out = folder.path() + "/bat.bsprite";
    test_support::writeFile(desc, std::string(kDescription));
    // The output is not captured here, so the tool's own messages appear in the test log if the
    // build fails.
    EXPECT_EQ(test_support::runProgram({SPRITETOOL_PATH, "build", desc, out}).status, 0);
    const test_support::ProgramRun dump =
        test_support::runProgram({SPRITETOOL_PATH, "dump", out}, test_support::ChildOutput::Capture);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.output.find("\"flap\""), std::string::npos);
    const test_support::ProgramRun missing = test_support::runProgram(
        {SPRITETOOL_PATH, "build", folder.path() + "/none.json", out}, test_support::ChildOutput::CaptureWithErrors);
    // The output file from the first build still exists at this point, so the check relies on the
    // status and the message and not on whether the file is there.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("spritetool: cannot read"), std::string::npos);
    EXPECT_EQ(test_support::runProgram({SPRITETOOL_PATH, "--help"}, test_support::ChildOutput::Discard).status, 0);
}

// A 6x8 frame picture: transparent but for a w x h box of `color` at (x, y), with a dark pixel in its
// top-left corner.
engine::Image FramePicture(int x, int y, int w, int h, const engine::Color4B& color) {
    engine::Image picture(6, 8);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) picture.setPixel(x + i, y + j, color);
    // Set after the box is filled, or the fill would cover it. It marks the box's top-left pixel,
    // so a cut that is off by one pixel can be noticed in the sheet.
    picture.setPixel(x, y, engine::Color4B(0, 0, 0, 255));
    return picture;
}

// Frames named out of order and with numbers of different lengths, a repeated picture, an empty frame and
// a one-step animation without a number.
class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames = folder.path() + "/frames";
        const engine::Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
        // This write also makes the frames folder, which the savePNG calls below write into. The
        // text file itself must not be counted as a frame.
        ASSERT_TRUE(folder.write("frames/notes.txt", "not a frame").size() > 0);
        ASSERT_TRUE(FramePicture(1, 2, 4, 6, red).savePNG(frames + "/walk_2.png"));
        // As text, walk_10 sorts before walk_2, so the right order can come only from comparing
        // the numbers.
        ASSERT_TRUE(FramePicture(2, 4, 2, 4, blue).savePNG(frames + "/walk_10.png"));
        ASSERT_TRUE(FramePicture(1, 2, 4, 6, red).savePNG(frames + "/walk_01.png"));  // as walk_2
        ASSERT_TRUE(engine::Image(6, 8).savePNG(frames + "/blank_1.png"));
        ASSERT_TRUE(FramePicture(0, 0, 6, 8, blue).savePNG(frames + "/idle.png"));
    }

    test_support::TempFolder folder{"spritetool-sheet"};
    std::string frames;
};

TEST_F(SpriteSheetTest, CutsFramesIntoASheetWhoseDescriptionBuilds) {
    SheetOptions options;
    options.folder = frames;
    options.name = "monster/imp";
    options.imageFile = "imp.png";
    options.ticks = 3;
    SheetResult result;
    std::string reason;
    std::vector<int> progress;
    ASSERT_TRUE(CutSheet(options, result, reason, [&progress](int done, int) { progress.push_back(done); })) << reason;
    // The callback runs once for each of the five PNG files with the number done so far; notes.txt
    // does not count.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(result.frames, 5);
    EXPECT_EQ(result.modules, 3);  // walk_01 and walk_2 share one; the blank frame has none
    // The animations are walk with three frames, and blank and idle with one each.
    EXPECT_EQ(result.animations, 3);

    std::vector<unsigned char> bytes;
    // The description is checked by building and loading it, so the test does not depend on how
    // its JSON is laid out.
    ASSERT_TRUE(BuildSprite(result.description, bytes, reason)) << reason;
    TesselSpriteInfo info;
    ASSERT_TRUE(info.LoadFromBFile(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(info.images.size(), 1u);
    // The sheet's image id is not fixed by the test, so the only entry is taken through begin().
    EXPECT_STREQ(info.images.begin()->second->fileName, "imp.png");
    // A frame here has one part or, for the blank picture, none.
    EXPECT_EQ(info.partCapacity, 1);
    const TesselAnimInfo* walk = info.FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->steps.size(), 3u);  // 01, 2, 10 in number order
    // walk_01 and walk_2 hold the same picture, so both steps must lead to the very same module
    // object.
    EXPECT_EQ(walk->steps[0].frame->parts.at(0).module, walk->steps[1].frame->parts.at(0).module);
    EXPECT_EQ(walk->steps[0].duration, 3);
    ASSERT_NE(info.FindAnimation("idle"), nullptr);
    const TesselAnimInfo* blank = info.FindAnimation("blank");
    ASSERT_NE(blank, nullptr);
    // A fully transparent picture still gets its frame and step, so the animation keeps its
    // length; only the part is left out.
    EXPECT_TRUE(blank->steps[0].frame->parts.empty());

    // Every part's module holds its frame's opaque box, placed from the bottom centre (3, 8) of the frame.
    const struct {
        size_t step;
        int x, y, w, h;
        engine::Color4B color;
    } expected[] = {{0, 1, 2, 4, 6, engine::Color4B(255, 0, 0, 255)}, {2, 2, 4, 2, 4, engine::Color4B(0, 0, 255, 255)}};
    // Steps 0 and 2 are walk_01 and walk_10. Step 1 shares its module with step 0 and needs no
    // check of its own.
    for (const auto& e : expected) {
        const TesselFramePartInfo& part = walk->steps[e.step].frame->parts.at(0);
        // For step 0 the box at (1, 2) gives (1 - 3, 2 - 8) = (-2, -6); for step 2 the box at (2,
        // 4) gives (-1, -4).
        EXPECT_EQ(part.x, e.x - 3);
        EXPECT_EQ(part.y, e.y - 8);
        const TesselModuleInfo& module = *part.module;
        // The size has to be right before the pixels are read, since the bottom-right corner is
        // worked out from the expected width and height.
        ASSERT_EQ(module.width, e.w);
        ASSERT_EQ(module.height, e.h);
        EXPECT_EQ(result.sheet.getPixel(module.x, module.y).r, 0);  // the dark corner
        // The bottom-right pixel has the box's own colour. Together with the dark top-left one it
        // shows that the box was copied whole and at the place the module names.
        const engine::Color4B inside = result.sheet.getPixel(module.x + e.w - 1, module.y + e.h - 1);
        EXPECT_EQ(inside.r, e.color.r);
        EXPECT_EQ(inside.b, e.color.b);
        EXPECT_EQ(inside.a, 255);
    }
}

TEST_F(SpriteSheetTest, TheCommandWritesBothFilesReportsProgressAndSaysWhyItFails) {
    const std::string png = folder.path() + "/imp.png", json = folder.path() + "/imp.json";
    const test_support::ProgramRun run = test_support::runProgram(
        {SPRITETOOL_PATH, "sheet", frames, png, json, "--origin", "3,7"}, test_support::ChildOutput::CaptureWithErrors);
    EXPECT_EQ(run.status, 0) << run.output;
    // Five frames are reported although the folder holds six files.
    EXPECT_NE(run.output.find("spritetool: 5/5 frames read"), std::string::npos) << run.output;
    engine::Image sheet;
    EXPECT_TRUE(sheet.loadPNG(png));
    std::vector<unsigned char> bytes;
    std::string reason;
    EXPECT_TRUE(BuildSprite(test_support::readFile(json), bytes, reason)) << reason;
    // The walk box that starts at row 2 gives -5 with the origin at row 7. With the default origin
    // at the frame's bottom, row 8, it would be -6, so this shows that --origin took effect.
    EXPECT_NE(test_support::readFile(json).find("\"y\": -5"), std::string::npos);  // 2 - 7

    // A sheet named .wdp is written scrambled, and the description names it as the game asks for it.
    const std::string wdp = folder.path() + "/imp.wdp";
    EXPECT_EQ(
        test_support::runProgram({SPRITETOOL_PATH, "sheet", frames, wdp, json}, test_support::ChildOutput::Discard)
            .status,
        0);
    const std::vector<unsigned char> scrambled = test_support::readFileBytes(wdp);
    // The file's contents are checked, because its name alone would not show that the sheet was
    // stored in the .wdp form.
    EXPECT_TRUE(engine::isWdp(scrambled.data(), scrambled.size()));
    EXPECT_NE(test_support::readFile(json).find("\"file\": \"imp.png\""), std::string::npos);

    // Each run must end with status 1 and name the cause. The origin "3" lacks its second number,
    // and the last case has a valid frame folder but a target folder that does not exist.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } failures[] = {
        {{"sheet", folder.path() + "/none", png, json}, "spritetool: cannot read the folder"},
        {{"sheet", frames, png, json, "--ticks", "0"}, "spritetool: bad value for --ticks: 0"},
        {{"sheet", frames, png, json, "--origin", "3"}, "spritetool: bad value for --origin"},
        {{"sheet", frames, png, json, "--colour", "red"}, "spritetool: unknown option --colour"},
        {{"sheet", frames, folder.path() + "/no/such/dir/a.png", json}, "spritetool: cannot write"},
    };
    for (const auto& failure : failures) {
        std::vector<std::string> args{SPRITETOOL_PATH};
        args.insert(args.end(), failure.args.begin(), failure.args.end());
        const test_support::ProgramRun bad =
            test_support::runProgram(args, test_support::ChildOutput::CaptureWithErrors);
        EXPECT_EQ(bad.status, 1) << failure.reason;
        EXPECT_NE(bad.output.find(failure.reason), std::string::npos) << bad.output;
    }
    // Added last because it makes every later run over this folder fail. A .png file that cannot
    // be decoded stops the whole sheet, unlike notes.txt, which is passed over.
    folder.write("frames/broken.png", "not a picture");
    const test_support::ProgramRun broken = test_support::runProgram({SPRITETOOL_PATH, "sheet", frames, png, json},
                                                                     test_support::ChildOutput::CaptureWithErrors);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("spritetool: cannot read the PNG frame"), std::string::npos) << broken.output;
}

}  // namespace
