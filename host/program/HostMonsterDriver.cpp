/*
 * Builds a grid of animated sprites under one layer node and adds that layer to the running scene.
 * start() does all the work through show(), which lays out a block of two rows and eight columns
 * for each hue, and the destructor takes the layer out again. The layer is the only node kept; the
 * sprites are reached through it.
 */
#include "host/program/HostMonsterDriver.h"

#include <utility>

#include "engine/actions/CompositeActions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "host/program/HostLog.h"
#include "src/engine_ext/CCTesselAnimate.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/CCTesselSprite.h"

namespace {

constexpr int kDirections = 8;
constexpr float kScale = 1.25f;
constexpr float kCell = 46.0f;       // design units between two monsters of a block
constexpr float kBlockGap = 300.0f;  // between the blocks of two hues, room for the pond
constexpr float kRowsY = 0.2f;       // the rows stand on the meadow below the pond, this far up the area
const char* const kRows[] = {"idle", "walk"};

// The direction drawn for a facing direction, and whether it is mirrored (5, 6, 7 show 3, 2, 1).
int drawnDirection(int direction) {
    return direction <= 4 ? direction : kDirections - direction;
}

}  // namespace

HostMonsterDriver::HostMonsterDriver(HostLog& log, std::string name, std::vector<int> hues)
    : m_log(log), m_name(std::move(name)), m_hues(std::move(hues)) {}

void HostMonsterDriver::start() {
    show();
}

HostMonsterDriver::~HostMonsterDriver() {
    // Null when nothing was shown. The release() pairs with the retain() in show(), and is due too
    // when show() gave up before the layer reached the scene.
    if (m_layer != nullptr) {
        m_layer->removeFromParentAndCleanup(true);
        m_layer->release();
    }
}

bool HostMonsterDriver::show() {
    const std::string& name = m_name;
    const std::vector<int>& hues = m_hues;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // A set m_layer also refuses a second call, which would otherwise lose the pointer to the
    // first layer.
    if (scene == nullptr || m_layer != nullptr) {
        m_log.line("monster: no running scene to show %s in", name.c_str());
        return false;
    }
    m_layer = engine::Node::create();
    m_layer->retain();
    const engine::Size area = director->getWinSize();
    const float blockWidth = kCell * kDirections;
    // Half of the space left over, plus half a cell for the middle of the first column. With a
    // width of 1280 and two hues, the blocks take 2 * 368 + 300 = 1036, so left is 122 + 23 = 145;
    // the last column lands at 1135, again 145 from the edge.
    const float left = (area.width - blockWidth * hues.size() - kBlockGap * (hues.size() - 1)) * 0.5f + kCell * 0.5f;
    int shown = 0;
    int played = 0;
    for (size_t block = 0; block < hues.size(); ++block) {
        for (int row = 0; row < 2; ++row) {
            for (int direction = 0; direction < kDirections; ++direction) {
                CCTesselSprite* sprite =
                    CCTesselSprite::spriteWithTesselSpriteInfo(name.c_str(), 0, hues[block], 0, true);
                if (sprite == nullptr) {
                    m_log.line("monster: no sprite from the data %s", name.c_str());
                    // The layer is not in the scene yet, so a half-built grid does not appear.
                    return false;
                }
                sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
                sprite->setScale(kScale);
                // The rows lie half a cell above and below the base line: at a height of 640 that
                // is 151 for idle and 105 for walk.
                sprite->setPosition(engine::Vec2(left + block * (blockWidth + kBlockGap) + direction * kCell,
                                                 area.height * kRowsY + (row == 0 ? kCell * 0.5f : -kCell * 0.5f)));
                sprite->setAllFlipX(direction > 4);
                const std::string animation = std::string(kRows[row]) + "_" + std::to_string(drawnDirection(direction));
                sprite->InitAnim(animation.c_str());
                // The cache key is name, hue and animation: "monster/gloop" in hue 150 walking in
                // direction 5 gives "monster/gloop.150.walk_3".
                const std::string key = name + "." + std::to_string(hues[block]) + "." + animation;
                CCTesselAnimation* frames =
                    CCTesselAnimationCache::sharedAnimationCache()->animationByName(key.c_str());
                // Without frames the sprite is still added but stands still, so the log may count
                // fewer playing than shown.
                if (frames != nullptr) {
                    // Neighbours play at slightly different rates, so the rows do not step in lockstep.
                    engine::RepeatForever* loop = engine::RepeatForever::create(
                        CCTesselAnimate::actionWithAnimation(frames, 1.0f + 0.07f * direction));
                    sprite->runAction(loop);
                    ++played;
                }
                m_layer->addChild(sprite);
                ++shown;
            }
        }
    }
    scene->addChild(m_layer, 100);
    m_log.line("monster: %s shown %d time(s) in %zu hue(s), %d playing idle and walk in eight directions", name.c_str(),
               shown, hues.size(), played);
    return true;
}
