// The binary layout files: every kind in both variants (fixtures built from the JSON form), resources,
// the layout folder, the texture format switch, the action block, damaged files and the depth cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/UIActionManager.h"
#include "engine/ui/UIHelper.h"
#include "src/common/GlobalFlags.h"
#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/UILayoutFields.h"
#include "src/engine_ext/UILayoutJsonCoder.h"
#include "src/engine_ext/UILayoutReader.h"
#include "src/engine_ext/UILayoutWidgetSink.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine::ui;
using engine::Size;
using engine::Vec2;

constexpr const char* kNewer = "1.2.0.0";
constexpr const char* kOlder = "0.2.4.9";

// Collects what the reader hands a script.
class Collector : public UILayoutWidgetSink {
public:
    // Names are copied instead of keeping widget pointers, so the list can still be compared for
    // widgets that have since been dropped, such as a list view's children.
    void addAssignWidget(Widget* widget) override { names.push_back(widget->getName()); }
    void onWidgetsAssigned() override { ++assigned; }
    std::vector<std::string> names;
    int assigned = 0;
};

class UILayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        // The view's 480x320 is also the window size that a layout without a usable design size
        // falls back to.
        engine::Director::getInstance()->setOpenGLView(engine::GLView::createWithFrameSize(480, 320));
        std::filesystem::create_directories(folder.path() + "/ui");
        // The file is 8x8 and the cached frame 6x4, so a widget's content size tells which of the
        // two sources its picture came from.
        engine::Image image(8, 8, engine::Color4B(255, 0, 0, 255));
        ASSERT_TRUE(image.savePNG(folder.path() + "/ui/a.png"));
        // A frame in the sprite frame cache, as a loaded sheet would leave it.
        engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(6, 4, engine::Color4B()));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 6, 4)), "frame.png");
    }
    void TearDown() override {
        // Globals are reset here and not just in the test that sets them, because a failed ASSERT
        // leaves that test early.
        g_bIsLowEndPhone = false;
        UIActionManager::destroyInstance();
        UIHelper::destroyInstance();
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        // The current pool outlives the test, so objects autoreleased during it are let go here
        // and do not pile up into the next one.
        engine::AutoreleasePool::getCurrent().clear();
    }

    // A failed build is reported but does not stop the test. The caller then goes on with whatever
    // bytes there are, so the printed error is the first thing to look at.
    static std::vector<unsigned char> build(const std::string& json) {
        std::vector<unsigned char> bytes;
        std::string error;
        EXPECT_TRUE(UILayoutJsonCoder::Build(json, bytes, error)) << error;
        return bytes;
    }
    // A layout of one root widget with `children` (JSON widget objects, comma-joined).
    static std::string layout(const char* version, const std::string& children, const std::string& animation = "{}") {
        // `children` and `animation` are pasted in unescaped, so they must be valid JSON
        // fragments. The root panel has no size of its own, which the design size test relies on.
        return std::string("{\"version\":\"") + version +
               "\",\"textures\":[],\"designWidth\":480,\"designHeight\":320,\"widgetTree\":{\"classname\":\"Panel\","
               "\"options\":{\"name\":\"root\"},\"children\":[" +
               children + "]},\"animation\":" + animation + "}";
    }
    // The bytes come from memory, and `name` need not exist on disk. It still matters: its folder
    // is where pictures are looked for, and its file name is the key for the actions.
    Widget* read(const std::vector<unsigned char>& bytes, const std::string& name = "ui/menu.bui",
                 Collector* collector = nullptr) {
        return reader.widgetFromBytes(bytes.data(), bytes.size(), folder.path() + "/" + name, collector);
    }

    test_support::TempFolder folder{"ui-layout"};
    UILayoutReader reader;
};

// Fifteen direct children, fourteen of which become widgets; the list view does not. The image
// view sits inside the scroll view. Pictures are often given twice, as a reference such as
// "normalData" for the newer variant and as a plain name such as "normal" for the older one, so
// the same JSON serves both.
const char* kEveryKind =
    R"({"classname":"Button","options":{"name":"button","tag":3,"actiontag":30,"touchAble":true,"x":10,"y":20,
        "scale9Enable":true,"normalData":{"resourceType":0,"path":"a.png"},"normal":"a.png",
        "capInsetsX":1,"capInsetsY":1,"capInsetsWidth":4,"capInsetsHeight":4,"scale9Width":60,"scale9Height":30,
        "opacity":128,"colorR":10,"colorG":20,"colorB":30,"anchorPointX":0.5,"anchorPointY":0.25,"flipX":true}},
       {"classname":"CheckBox","options":{"name":"check","backGroundBoxData":{"resourceType":1,"path":"frame.png"},
        "backGroundBox":"frame.png","useMergedTexture":true}},
       {"classname":"Label","options":{"name":"label","text":"Hi","fontSize":18,"fontName":"Thonburi","rotation":45}},
       {"classname":"LabelAtlas","options":{"name":"atlas","charMapFileData":{"resourceType":0,"path":"a.png"},
        "charMapFile":"a.png","stringValue":"00","itemWidth":4,"itemHeight":8,"startCharMap":"0"}},
       {"classname":"LoadingBar","options":{"name":"bar","textureData":{"resourceType":0,"path":"a.png"},
        "texture":"a.png","direction":1,"percent":40}},
       {"classname":"ScrollView","options":{"name":"scroll","width":100,"height":50,"clipAble":false,
        "innerWidth":100,"innerHeight":200,"direction":2},"children":[
          {"classname":"ImageView","options":{"name":"image","fileNameData":{"resourceType":0,"path":"a.png"},
           "fileName":"a.png","scaleX":2}}]},
       {"classname":"TextArea","options":{"name":"area","text":"long text","fontName":"x.ttf","areaWidth":80,
        "areaHeight":40,"hAlignment":1,"vAlignment":2}},
       {"classname":"TextButton","options":{"name":"textbutton","text":"OK","textColorR":200,"fontSize":10}},
       {"classname":"TextField","options":{"name":"field","placeHolder":"who","text":"me","maxLengthEnable":true,
        "maxLength":5,"passwordEnable":true,"passwordStyleText":"#","touchSizeWidth":90,"touchSizeHeight":30}},
       {"classname":"Panel","options":{"name":"panel","width":40,"height":40,"clipAble":true,"colorType":2,
        "bgStartColorR":1,"bgEndColorB":9,"bgColorR":7,"bgColorOpacity":100,"vectorX":1,"vectorY":0}},
       {"classname":"Slider","options":{"name":"slider","barFileName":"a.png","barTextureScale9Enable":true,
        "length":150,"barFileNameData":{"resourceType":0,"path":"a.png"},"percent":70}},
       {"classname":"PageView","options":{"name":"pages","width":50,"height":50}},
       {"classname":"LabelBMFont","options":{"name":"bmfont","fileNameData":{"resourceType":2},"text":"bm"}},
       {"classname":"DragPanel","options":{"name":"drag","width":30,"height":30,"bounceEnable":true,
        "innerWidth":60,"innerHeight":60,"visible":false}},
       {"classname":"ListView","options":{},"children":[{"classname":"Button","options":{"name":"lost"}}]})";

TEST_F(UILayoutReaderTest, EveryKindInBothVariantsBuildsItsWidgetWithItsFields) {
    for (const char* version : {kNewer, kOlder}) {
        SCOPED_TRACE(version);
        Collector collector;
        // The collector is passed along so that the order in which widgets are made can be checked
        // as well as the finished tree.
        Widget* root = read(build(layout(version, kEveryKind)), "ui/menu.bui", &collector);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 2u + 14u);  // the panel's two layers and the fourteen widgets
        // The closing call comes once for the whole layout, not once for each widget.
        EXPECT_EQ(collector.assigned, 1);
        // A parent is reported before its children, and a branch is finished before the next
        // sibling: "image" follows "scroll" directly and comes ahead of "area".
        EXPECT_EQ(collector.names, (std::vector<std::string>{"root", "button", "check", "label", "atlas", "bar",
                                                             "scroll", "image", "area", "textbutton", "field", "panel",
                                                             "slider", "pages", "bmfont", "drag", "lost"}))
            << "every widget made, the list view's children too (they are then dropped)";
        auto* button = dynamic_cast<Button*>(UIHelper::seekWidgetByName(root, "button"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), 3);
        EXPECT_EQ(button->getActionTag(), 30);
        EXPECT_EQ(button->getPosition(), Vec2(10, 20));
        EXPECT_TRUE(button->isScale9Enabled());
        // The size is the scale-9 width and height from the options, not the 8x8 of the picture.
        EXPECT_EQ(button->getContentSize(), Size(60, 30));
        EXPECT_EQ(button->getOpacity(), 128);
        EXPECT_EQ(button->getColor(), engine::Color3B(10, 20, 30));
        EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.25f));
        EXPECT_TRUE(button->isFlipX());
        auto* check = dynamic_cast<CheckBox*>(UIHelper::seekWidgetByName(root, "check"));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->getContentSize(), Size(6, 4)) << "the frame from the cache";
        auto* label = dynamic_cast<Label*>(UIHelper::seekWidgetByName(root, "label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getStringValue(), "Hi");
        EXPECT_FLOAT_EQ(label->getRotation(), 45.0f);
        auto* atlas = dynamic_cast<engine::ui::LabelAtlas*>(UIHelper::seekWidgetByName(root, "atlas"));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getStringValue(), "00");
        auto* bar = dynamic_cast<LoadingBar*>(UIHelper::seekWidgetByName(root, "bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getDirection(), 1);
        EXPECT_EQ(bar->getPercent(), 40);
        EXPECT_EQ(bar->getContentSize(), Size(8, 8)) << "the picture from the layout folder";
        auto* scroll = dynamic_cast<ScrollView*>(UIHelper::seekWidgetByName(root, "scroll"));
        ASSERT_NE(scroll, nullptr);
        // The integer 2 in the JSON is the horizontal direction.
        EXPECT_EQ(scroll->getDirection(), ScrollViewDir::Horizontal);
        // The inner size, not the 100x50 of the view itself, goes to the container that scrolls.
        EXPECT_EQ(scroll->getInnerContainer()->getContentSize(), Size(100, 200));
        auto* image = dynamic_cast<ImageView*>(UIHelper::seekWidgetByName(scroll, "image"));
        ASSERT_NE(image, nullptr);
        // Children of a scroll view hang below its inner container, so code that walks the view's
        // direct children does not find them there.
        EXPECT_EQ(image->getParent(), scroll->getInnerContainer());
        EXPECT_FLOAT_EQ(image->getScaleX(), 2.0f);
        // The options set just scaleX. The other axis keeps its default of 1.
        EXPECT_FLOAT_EQ(image->getScaleY(), 1.0f);
        auto* textButton = dynamic_cast<TextButton*>(UIHelper::seekWidgetByName(root, "textbutton"));
        ASSERT_NE(textButton, nullptr);
        EXPECT_EQ(textButton->getTitleText(), "OK");
        auto* field = dynamic_cast<TextField*>(UIHelper::seekWidgetByName(root, "field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getStringValue(), "me");
        EXPECT_EQ(field->getPlaceHolder(), "who");
        EXPECT_EQ(field->getMaxLength(), 5);
        EXPECT_TRUE(field->isPasswordEnabled());
        // The stored text stays "me" while the shown text has one "#" for each of its two
        // characters.
        EXPECT_EQ(field->getShownText(), "##");
        EXPECT_EQ(field->getTouchSize(), Size(90, 30));
        auto* panel = dynamic_cast<Layout*>(UIHelper::seekWidgetByName(root, "panel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isClippingEnabled());
        EXPECT_EQ(panel->getBackGroundColorType(), LayoutBackGroundColorType::Gradient);
        // Colour channels left out of the options count as 255: with only the red of the start
        // colour given as 1, the result is (1, 255, 255).
        EXPECT_EQ(panel->getBackGroundStartColor(), engine::Color3B(1, 255, 255));
        EXPECT_EQ(panel->getBackGroundEndColor(), engine::Color3B(255, 255, 9));
        EXPECT_EQ(panel->getBackGroundColor(), engine::Color3B(7, 255, 255));
        EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
        auto* slider = dynamic_cast<Slider*>(UIHelper::seekWidgetByName(root, "slider"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getPercent(), 70);
        // The bar is stretched to the given length because its scale-9 option is on; the picture
        // alone is 8 wide.
        EXPECT_FLOAT_EQ(slider->getSize().width, 150.0f);
        EXPECT_NE(dynamic_cast<PageView*>(UIHelper::seekWidgetByName(root, "pages")), nullptr);
        auto* bmfont = dynamic_cast<engine::ui::LabelBMFont*>(UIHelper::seekWidgetByName(root, "bmfont"));
        ASSERT_NE(bmfont, nullptr);
        // The font reference has a type but no path, and the text is still stored, so a label
        // without its font is not lost.
        EXPECT_EQ(bmfont->getStringValue(), "bm");
        auto* drag = dynamic_cast<DragPanel*>(UIHelper::seekWidgetByName(root, "drag"));
        ASSERT_NE(drag, nullptr);
        EXPECT_TRUE(drag->isBounceEnabled());
        EXPECT_FALSE(drag->isVisible());
        // The collector did hear of "lost", so a script can be handed a widget that is not in the
        // tree.
        EXPECT_EQ(UIHelper::seekWidgetByName(root, "lost"), nullptr) << "a list view's children are dropped";
        // Clears what this variant left in the pool before the next one is read.
        engine::AutoreleasePool::getCurrent().clear();
    }
}

TEST_F(UILayoutReaderTest, DumpingAndBuildingAgainGivesTheSameBytes) {
    // The first action frame has just a position and the second everything but a position, so
    // absent fields have to survive the round trip too.
    const std::string animation =
        R"({"actionlist":[{"name":"in","loop":true,"unittime":0.1,"actionnodelist":[{"ActionTag":30,
            "actionframelist":[{"frameid":0,"positionx":1,"positiony":2},{"frameid":5,"scalex":2,"scaley":3,
            "rotation":9,"opacity":7,"colorr":1,"colorg":2,"colorb":3}]}]}]})";
    for (const char* version : {kNewer, kOlder}) {
        const std::vector<unsigned char> bytes = build(layout(version, kEveryKind, animation));
        std::string json, error;
        ASSERT_TRUE(UILayoutReader::DumpToJson(bytes.data(), bytes.size(), json, error)) << error;
        // The round trip is judged on the bytes, not on the JSON text, so the dump is free to lay
        // out its text differently from the input.
        EXPECT_EQ(build(json), bytes) << json;
    }
}

TEST_F(UILayoutReaderTest, VersionsSelectTheVariant) {
    EXPECT_EQ(getVersionInteger("0.2.4.9"), 249);
    EXPECT_EQ(getVersionInteger("0.2.5.0"), 250);
    EXPECT_EQ(getVersionInteger("1.0"), 0);
    EXPECT_EQ(getVersionInteger("1.2.0.0"), 1200);
    EXPECT_EQ(getVersionInteger("garbage"), 0);
    // The same JSON in the two variants gives different bytes (the older one has names, not references).
    const std::string image =
        R"({"classname":"ImageView","options":{"fileName":"a.png","fileNameData":{"path":"a.png"}}})";
    // 249 and 250 are neighbours, which pins the switch to exactly this step.
    EXPECT_NE(build(layout("0.2.4.9", image)), build(layout("0.2.5.0", image)));
}

TEST_F(UILayoutReaderTest, ResourceReferencesOfEachType) {
    // In order: a file in the layout folder, a frame from the sprite frame cache, an unknown type,
    // an empty path and a file that does not exist.
    const char* images =
        R"({"classname":"ImageView","options":{"name":"file","fileNameData":{"resourceType":0,"path":"a.png"}}},
           {"classname":"ImageView","options":{"name":"frame","fileNameData":{"resourceType":1,"path":"frame.png"}}},
           {"classname":"ImageView","options":{"name":"other","fileNameData":{"resourceType":7,"path":"a.png"}}},
           {"classname":"ImageView","options":{"name":"empty","fileNameData":{"resourceType":0,"path":""}}},
           {"classname":"ImageView","options":{"name":"missing","fileNameData":{"resourceType":0,"path":"b.png"}}})";
    Widget* root = read(build(layout(kNewer, images)));
    ASSERT_NE(root, nullptr);
    // An empty size means the widget was made without a picture. A bad reference does not make the
    // whole layout fail.
    const std::pair<const char*, Size> expected[] = {
        {"file", Size(8, 8)}, {"frame", Size(6, 4)}, {"other", Size()}, {"empty", Size()}, {"missing", Size()}};
    for (const auto& [name, size] : expected) {
        auto* image = dynamic_cast<ImageView*>(UIHelper::seekWidgetByName(root, name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->getContentSize(), size) << name;
    }
    // The layout folder is the requested name's: the same file read from another folder finds no picture.
    Widget* elsewhere = read(build(layout(kNewer, images)), "menu.bui");
    ASSERT_NE(elsewhere, nullptr);
    // The name "menu.bui" puts the layout folder one level up, where there is no "a.png".
    EXPECT_EQ(UIHelper::seekWidgetByName(elsewhere, "file")->getContentSize(), Size());
    // Cached frames are found by name alone, so the change of folder does not affect them.
    EXPECT_EQ(UIHelper::seekWidgetByName(elsewhere, "frame")->getContentSize(), Size(6, 4));
}

TEST_F(UILayoutReaderTest, LabelDefaultsAndTheDesignSize) {
    const char* labels =
        R"({"classname":"Label","options":{"name":"plain","text":"x","fontSize":10,"fontName":"Thonburi"}})";
    Widget* root = read(build(layout(kNewer, labels)));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(UIHelper::getInstance()->getFileDesignSize(), Size(480, 320));
    EXPECT_EQ(root->getContentSize(), Size(480, 320)) << "an empty root container takes the design size";
    // Created after the first read, so the message looked for below can only come from the layout
    // without a design width.
    engine::LogRecorder log;
    std::string noDesign = layout(kNewer, labels);
    // The 17 characters replaced are the key with its quotes, the colon and 480. Changing the
    // width in `layout` means changing this call too.
    noDesign.replace(noDesign.find("\"designWidth\":480"), 17, "\"designWidth\":0");
    ASSERT_NE(read(build(noDesign)), nullptr);
    EXPECT_TRUE(log.contains("Read design size error!"));
    EXPECT_EQ(UIHelper::getInstance()->getFileDesignSize(), Size(480, 320)) << "the window size";
}

TEST_F(UILayoutReaderTest, ANonScale9WidgetSwitchesLaterTexturesTo16BitsOnLowEndPhones) {
    // The check box after a non-scale-9 button loads its picture (a fresh one) at 16 bits; after a
    // scale-9 image view the panel's background is 32 bits again; after the file the default is 32 bits.
    engine::Image image(4, 4, engine::Color4B(0, 255, 0, 255));
    ASSERT_TRUE(image.savePNG(folder.path() + "/ui/b.png"));
    ASSERT_TRUE(image.savePNG(folder.path() + "/ui/c.png"));
    // The button and the image view name no picture; they are there to turn the switch. The check
    // box and the panel each load one, which records the format in force at that point.
    const char* widgets =
        R"({"classname":"Button","options":{"scale9Enable":false}},
           {"classname":"CheckBox","options":{"backGroundBoxData":{"resourceType":0,"path":"b.png"}}},
           {"classname":"ImageView","options":{"scale9Enable":true}},
           {"classname":"Panel","options":{"backGroundImageData":{"resourceType":0,"path":"c.png"}}})";
    // The switch works on low-end phones, so the flag has to be set before the read. `TearDown`
    // clears it again.
    g_bIsLowEndPhone = true;
    ASSERT_NE(read(build(layout(kNewer, widgets))), nullptr);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // Textures loaded from files are keyed by their full path. The pointer is checked first
    // because the next line follows it.
    ASSERT_NE(cache->getTextureForKey(folder.path() + "/ui/b.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey(folder.path() + "/ui/b.png")->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(cache->getTextureForKey(folder.path() + "/ui/c.png")->getPixelFormat(), engine::PixelFormat::RGBA8888);
    // The default belongs to the shared texture cache, so a reader that left it at 16 bits would
    // change textures loaded later by unrelated code.
    EXPECT_EQ(cache->getDefaultPixelFormat(), engine::PixelFormat::RGBA8888);
}

TEST_F(UILayoutReaderTest, TheActionBlockGoesToTheActionManagerUnderTheFileName) {
    const char* widgets = R"({"classname":"ImageView","options":{"name":"moving","actiontag":30}})";
    // One action frame can feed several tracks. Frames 0 and 5 carry positions, frame 5 also an
    // opacity, and frame 8 a colour, a rotation and a scale. The second action has no nodes and
    // leaves out "loop".
    const std::string animation =
        R"({"actionlist":[{"name":"in","loop":true,"unittime":0.2,"actionnodelist":[{"ActionTag":30,
            "actionframelist":[{"frameid":0,"positionx":1,"positiony":2},{"frameid":5,"positionx":10,"positiony":2,
            "opacity":7},{"frameid":8,"colorr":1,"colorg":2,"colorb":3,"rotation":90,"scalex":2,"scaley":2}]}]},
            {"name":"out","unittime":0.1,"actionnodelist":[]}]})";
    Widget* root = read(build(layout(kNewer, widgets, animation)), "ui/menu.bui");
    ASSERT_NE(root, nullptr);
    UIActionManager* manager = UIActionManager::getInstance();
    // The key is the file name without its folder, so "ui/menu.bui" is stored as "menu.bui".
    EXPECT_EQ(manager->getActionCount("menu.bui"), 2u);
    ActionObject* in = manager->getActionByName("menu.bui", "in");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->getLoop());
    EXPECT_FLOAT_EQ(in->getUnitTime(), 0.2f);
    ASSERT_EQ(in->getActionNodes().size(), 1u);
    ActionNode* node = in->getActionNodes()[0];
    // The node finds its widget by number: ActionTag 30 in the action matches the widget's
    // "actiontag" 30.
    EXPECT_EQ(node->getWidget(), UIHelper::seekWidgetByName(root, "moving"));
    // Only frames that give the property count, so three action frames make two moves, one fade
    // and one tint.
    EXPECT_EQ(node->getFrames(ActionFrameType::Move).size(), 2u);
    EXPECT_EQ(node->getFrames(ActionFrameType::Fade).size(), 1u);
    EXPECT_EQ(node->getFrames(ActionFrameType::Fade)[0].opacity, 7);
    EXPECT_EQ(node->getFrames(ActionFrameType::Tint).size(), 1u);
    EXPECT_EQ(node->getFrames(ActionFrameType::Rotate)[0].frameIndex, 8);
    EXPECT_EQ(node->getFrames(ActionFrameType::Scale)[0].scaleY, 2.0f);
    // The last frame index times the unit time: 8 * 0.2 = 1.6 seconds.
    EXPECT_FLOAT_EQ(in->getTotalTime(), 1.6f);
    // A missing "loop" reads as false.
    EXPECT_FALSE(manager->getActionByName("menu.bui", "out")->getLoop());
}

TEST_F(UILayoutReaderTest, EveryCutOfAFileIsRefusedWithoutReadingPastItsEnd) {
    const std::vector<unsigned char> bytes = build(layout(
        kNewer, kEveryKind,
        R"({"actionlist":[{"name":"in","actionnodelist":[{"ActionTag":1,"actionframelist":[{"frameid":0,"opacity":3}]}]}]})"));
    // The uncut bytes must load first, or the refusals below would prove nothing about the cuts.
    ASSERT_NE(read(bytes), nullptr);
    engine::LogRecorder log;
    // Stops one byte short of the full size, so even a file missing just its last byte has to be
    // refused.
    for (size_t size = 1; size < bytes.size(); ++size) {
        // A copy of just that many bytes, so the sanitizer sees any read past it.
        const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
        Collector collector;
        EXPECT_EQ(read(cut, "ui/menu.bui", &collector), nullptr) << size;
        // Widgets before the cut may already have been reported, but the closing call must not
        // come for a refused file.
        EXPECT_EQ(collector.assigned, 0);
        // Widgets made before the cut was noticed are released on each pass, so they do not gather
        // over the whole loop.
        engine::AutoreleasePool::getCurrent().clear();
    }
    EXPECT_TRUE(log.contains("is cut short or damaged"));
    // The refusals leave the shared default format at 32 bits.
    EXPECT_EQ(engine::TextureCache::getInstance()->getDefaultPixelFormat(), engine::PixelFormat::RGBA8888);
}

TEST_F(UILayoutReaderTest, LyingCountsAndMissingFilesAreRefused) {
    engine::LogRecorder log;
    BitWriter writer;
    // The version is followed at once by the first count, and then the bytes end, so the reader
    // has to notice that the count cannot be met.
    writer.WriteString(kNewer);
    writer.WriteInt(1000000);  // sprite sheets that are not there
    std::vector<unsigned char> bytes = writer.GetBytes();
    EXPECT_EQ(read(bytes), nullptr);
    const std::vector<unsigned char> zero = {0, 1, 2};
    EXPECT_EQ(read(zero), nullptr);
    // A missing file gives a null widget and a log line with the full path.
    EXPECT_EQ(reader.widgetFromBFile(folder.path() + "/none.bui", nullptr), nullptr);
    EXPECT_TRUE(log.contains("read b file[" + folder.path() + "/none.bui] error!"));
    std::string json, error;
    // The dump refuses the same bytes and reports through `error` instead of returning a widget.
    EXPECT_FALSE(UILayoutReader::DumpToJson(bytes.data(), bytes.size(), json, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(UILayoutReaderTest, LayoutRequestsReadTheBinaryFormUnderTheFlag) {
    // The last extension of the file name is replaced, so "menu.v2.ExportJson" keeps its ".v2". A
    // dot in a folder name is not an extension: "ui.d/menu" has ".bui" added at the end.
    EXPECT_EQ(UILayoutBinaryName("ui/menu.json"), "ui/menu.bui");
    EXPECT_EQ(UILayoutBinaryName("ui/menu.v2.ExportJson"), "ui/menu.v2.bui");
    EXPECT_EQ(UILayoutBinaryName("ui.d/menu"), "ui.d/menu.bui");
    // The two forms hold labels with different names, so the tree shows which file was read.
    const std::string json = layout(kNewer, R"({"classname":"Label","options":{"name":"fromjson"}})");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the reader opens it.
    std::ofstream(folder.path() + "/ui/menu.json") << json;
    std::vector<unsigned char> bytes = build(layout(kNewer, R"({"classname":"Label","options":{"name":"frombui"}})"));
    std::ofstream(folder.path() + "/ui/menu.bui", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The request names the JSON file both times; the flag alone sends the first one to the binary
    // file beside it. It is cleared straight after the call so that the second reads the text.
    g_bIsUseBFile = true;
    Widget* binary = reader.widgetFromFile(folder.path() + "/ui/menu.json", nullptr);
    g_bIsUseBFile = false;
    Widget* text = reader.widgetFromFile(folder.path() + "/ui/menu.json", nullptr);
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(UIHelper::seekWidgetByName(binary, "frombui"), nullptr);
    EXPECT_NE(UIHelper::seekWidgetByName(text, "fromjson"), nullptr);
    engine::LogRecorder log;
    // The flag is off here, so this is the text path's answer to a missing file: null and a log
    // line, no exception.
    EXPECT_EQ(reader.widgetFromFile(folder.path() + "/ui/none.json", nullptr), nullptr);
    EXPECT_TRUE(log.contains("cannot be read"));
}

// `depth` nested panels.
std::string nested(int depth) {
    // Starts with the innermost panel and wraps it depth - 1 times, so `nested(1)` is a single
    // panel without children.
    std::string json = R"({"classname":"Panel","options":{}})";
    for (int i = 1; i < depth; ++i) json = R"({"classname":"Panel","options":{},"children":[)" + json + "]}";
    return json;
}

TEST_F(UILayoutReaderTest, WidgetsNestAtMost64Deep) {
    // The root is one level; 63 more fit.
    ASSERT_NE(read(build(layout(kNewer, nested(63)))), nullptr);
    std::vector<unsigned char> bytes;
    std::string error;
    // The root and 64 nested panels make 65 levels, one too many, and the builder itself turns the
    // layout down.
    EXPECT_FALSE(UILayoutJsonCoder::Build(layout(kNewer, nested(64)), bytes, error));
    EXPECT_NE(error.find("deeper than 64"), std::string::npos);
    // A file made deeper anyway is refused by the reader, with a log line.
    ASSERT_TRUE(UILayoutJsonCoder::Build(layout(kNewer, nested(64)), bytes, error, nullptr, kMaxLayoutDepth + 1))
        << error;
    // The builder was given a higher limit to make these bytes, so this refusal comes from the
    // reader's own check.
    engine::LogRecorder log;
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_TRUE(log.contains("nests widgets deeper than 64"));
    std::string json;
    // The dump keeps the same limit, so a file nested too deep cannot be turned back into JSON
    // either.
    EXPECT_FALSE(UILayoutReader::DumpToJson(bytes.data(), bytes.size(), json, error));
}

}  // namespace
