/*
 * Builds a showpiece over the loaded map, all of it on one layer that the object holds and takes
 * down again. Control enters through start(), which finds the current map, and passes to show(),
 * which makes the layer before the helpers run, because each of them adds its nodes to it. Each
 * helper logs what it managed to load, so one missing file costs its own piece and the rest still
 * appears.
 */
#include "host/program/HostDemoScene.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/label/LabelBMFont.h"
#include "engine/label/LabelTTF.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "host/program/HostLog.h"
#include "src/engine_ext/HueKeys.h"
#include "src/engine_ext/HueSpriteFrameCache.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/world/CurrentMap.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"

namespace {

const int kPictureSize = 512;  // background pictures are 512 x 512 units
const char* kWispSheet = "sprites/wisp.plist";
const char* kWispTexture = "sprites/wisp.png";
const int kWispFrames = 4;
const int kWispHue = -120;  // the second wisp: the orange sheet turned to violet
const char* kHeroFile = "animations/armature/hero/hero.ExportJson";
const char* kCaptionFont = "fonts/DejaVuSans.ttf";
const char* kBitmapFont = "fonts/pixel.fnt";

}  // namespace

HostDemoScene::HostDemoScene(HostLog& log) : m_log(log) {}

void HostDemoScene::start() {
    const MapInfo* map = CurrentMap::Get();
    // A map without a root is refused here, while show() called directly accepts it and leaves the
    // root out.
    if (map == nullptr || map->GetMapRoot() == nullptr) {
        m_log.line("demo scene: no map loaded to show it on");
        return;
    }
    show(*map);
}

HostDemoScene::~HostDemoScene() {
    // The layer is null when show() never ran or found no running scene. Removal comes before
    // release, so the reference held here keeps the layer alive while it is detached.
    if (m_layer != nullptr) {
        m_layer->removeFromParentAndCleanup(true);
        m_layer->release();
    }
}

bool HostDemoScene::show(const MapInfo& map) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        m_log.line("demo scene: no running scene to show the map on");
        return false;
    }
    m_layer = engine::Layer::create();
    // Pairs with the release in the destructor; the pointer then stays valid even if the scene
    // drops its children first.
    m_layer->retain();
    scene->addChild(m_layer);

    const int pictures = addBackground(map);
    // The z-orders on the layer decide what covers what: pictures 0, map root 1, wisps and hero 2,
    // captions 3.
    if (engine::Node* root = map.GetMapRoot()) m_layer->addChild(root, 1);
    const bool plain = addWisp(0, 330.0f, 420.0f, 40.0f);
    const bool shifted = addWisp(kWispHue, 980.0f, 470.0f, -40.0f);
    m_log.line("demo scene: wisp animation of %d frame(s) from %s in hue 0 (%s) and hue %d (%s)", kWispFrames,
               kWispSheet, plain ? "shown" : "missing", kWispHue, shifted ? "shown" : "missing");
    addHero();
    addCaptions();
    m_log.line("demo scene: %d background picture(s) under the map, the wisps, the hero and two captions on the scene",
               pictures);
    return true;
}

int HostDemoScene::addBackground(const MapInfo& map) {
    const MapTemplInfo* templ = map.GetTemplate();
    if (templ == nullptr || templ->m_strPicFolder.empty()) return 0;
    // Picture i of a W x H map is "folder/name_i.jpg", numbered row by row from the top-left, anchored at
    // its top-left corner at (column * 512, H - row * 512).
    const int width = static_cast<int>(map.GetZoneColumns() * map.GetTileWidth());
    const int height = static_cast<int>(map.GetZoneRows() * map.GetTileHeight());
    // Rounds up so that a partly covered edge still gets a picture. A map of 1280 x 720 units
    // needs (1280 + 511) / 512 = 3 columns and (720 + 511) / 512 = 2 rows, six pictures in all.
    const int columns = (width + kPictureSize - 1) / kPictureSize;
    const int rows = (height + kPictureSize - 1) / kPictureSize;
    int shown = 0;
    for (int index = 0; index < columns * rows; ++index) {
        char file[512];
        std::snprintf(file, sizeof(file), "%s/%s_%d.jpg", templ->m_strPicFolder.c_str(), templ->m_strPicName.c_str(),
                      index);
        engine::Sprite* picture = engine::Sprite::create(file);
        if (picture == nullptr) {
            m_log.line("demo scene: background picture %s did not load", file);
            // Positions come from the index and not from the count shown, so a missing picture
            // leaves a gap and its neighbours keep their places.
            continue;
        }
        picture->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        // With 3 columns and a height of 720, index 4 is column 4 % 3 = 1 and row 4 / 3 = 1, so
        // its top-left corner lands at (512, 208). The last row may reach below y = 0.
        picture->setPosition(static_cast<float>(index % columns * kPictureSize),
                             static_cast<float>(height - index / columns * kPictureSize));
        m_layer->addChild(picture, 0, index);
        ++shown;
    }
    m_log.line("demo scene: map %d is %dx%d units, painted by %d of %d background picture(s) from %s", templ->m_iId,
               width, height, shown, columns * rows, templ->m_strPicFolder.c_str());
    return shown;
}

bool HostDemoScene::addWisp(int hue, float x, float y, float driftX) {
    // The sheet's frames cut from the texture turned by `hue`; hue 0 gives the plain frames.
    engine::Texture2D* texture = HueTextureCache::getInstance()->addImageUseHSL(kWispTexture, hue, 0, 0);
    // The texture is tested first, so the frame cache is never handed a null one.
    if (texture == nullptr ||
        !HueSpriteFrameCache::getInstance()->addSpriteFramesWithFileUseHsl(kWispSheet, texture, hue, 0, 0)) {
        m_log.line("demo scene: the wisp sheet %s in hue %d did not load", kWispSheet, hue);
        return false;
    }
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < kWispFrames; ++i) {
        // The lookup key is built from the frame name and the hue, and must use the same hue the
        // sheet was added with above.
        const std::string name = HueKey("wisp_" + std::to_string(i) + ".png", hue);
        if (engine::SpriteFrame* frame = HueSpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    // Frames not found were skipped in the loop, so the count reveals them. Stopping here also
    // guarantees that frames[0] exists below.
    if (frames.size() != static_cast<size_t>(kWispFrames)) {
        m_log.line("demo scene: the wisp sheet in hue %d has %zu of %d frame(s)", hue, frames.size(), kWispFrames);
        return false;
    }
    engine::Sprite* wisp = engine::Sprite::createWithSpriteFrame(frames[0]);
    wisp->setPosition(x, y);
    wisp->setScale(2.0f);
    m_layer->addChild(wisp, 2);
    // Four frames at 0.12 s make a loop of 0.48 s. It runs beside the drift, since one action
    // changes the picture and the other the position.
    engine::Animation* flicker = engine::Animation::createWithSpriteFrames(frames, 0.12f);
    wisp->runAction(engine::RepeatForever::create(engine::Animate::create(flicker)));
    // It floats to and fro across the meadow.
    engine::MoveBy* drift = engine::MoveBy::create(1.5f, engine::Vec2(driftX, 12.0f));
    // The exact opposite of the first move, so the wisp ends each 3 s round where it began and
    // does not creep away. The first wisp goes from (330, 420) to (370, 432) and back.
    engine::MoveBy* back = engine::MoveBy::create(1.5f, engine::Vec2(-driftX, -12.0f));
    wisp->runAction(engine::RepeatForever::create(engine::Sequence::create(drift, back)));
    return true;
}

void HostDemoScene::addHero() {
    // The armature file brings its sprite sheet (hero0.plist beside it) into the sprite frame cache.
    engine::Armature* hero = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kHeroFile)
                                 ? engine::Armature::create("hero")
                                 : nullptr;
    // Null covers two cases: the file was not loaded, or no armature called "hero" could be
    // created from it.
    if (hero == nullptr) {
        m_log.line("demo scene: the hero armature from %s did not load", kHeroFile);
        return;
    }
    // It walks the path below the pond through its three way-points, and starts again. Its feet are 15
    // units (37.5 scaled) above its origin.
    const engine::Vec2 start(330.0f, 180.0f);
    hero->setPosition(start.x, start.y);
    hero->setScale(2.5f);
    m_layer->addChild(hero, 2);
    hero->getAnimation()->play("walk");
    // The durations follow the distances to keep the pace nearly even: about 72 units in 1 s, then
    // twice about 243 units in 3.5 s. Place then jumps straight back to the start, so a round
    // lasts 8 s.
    hero->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(400.0f, 163.0f)),
        engine::MoveTo::create(3.5f, engine::Vec2(640.0f, 123.0f)),
        engine::MoveTo::create(3.5f, engine::Vec2(880.0f, 163.0f)), engine::Place::create(start))));
    m_log.line("demo scene: the hero armature from %s walks the path playing \"%s\"", kHeroFile,
               hero->getAnimation()->getCurrentMovementID().c_str());
}

void HostDemoScene::addCaptions() {
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    // The three escaped bytes are an em dash in UTF-8. The space after them matters: a hex digit
    // there would be read as part of the last escape.
    engine::LabelTTF* title =
        engine::LabelTTF::create("Bramble \xe2\x80\x94 the meadow by the pond", kCaptionFont, 40.0f);
    if (title != nullptr) {
        title->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        title->setPosition(screen.width / 2, screen.height - 24.0f);
        title->enableOutline(engine::Color4B(30, 40, 20, 255), 3);
        title->enableShadow(engine::Color4B(0, 0, 0, 140), engine::Vec2(3.0f, -3.0f));
        m_layer->addChild(title, 3);
    }
    // The hues in this text are typed in by hand, so a change of kWispHue has to be repeated here.
    engine::LabelBMFont* note = engine::LabelBMFont::create("TWO WISPS, ONE SHEET: HUE 0 AND HUE -120", kBitmapFont);
    if (note != nullptr) {
        // Anchored at its bottom edge, as the title is at its top, so the margin to the screen
        // edge does not depend on the text's height.
        note->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        note->setPosition(screen.width / 2, 28.0f);
        m_layer->addChild(note, 3);
    }
    m_log.line("demo scene: caption in %s (%s), caption in %s (%s)", kCaptionFont, title ? "shown" : "missing",
               kBitmapFont, note ? "shown" : "missing");
}
