/*
 * Builds animated sprites out of small part sprites drawn through sprite batches. The factory
 * fetches the data and calls Build, which makes or shares the batches and prepares a fixed pool of
 * hidden part sprites; InitAnim turns one animation of the data into a cached list of steps.
 * setDisplayPartFrame then points the pool at a step's rectangles, moves part sprites between
 * batches, records their offsets and takes any waiting streak copies. Visibility, position and
 * streak calls work from those records. In batch mode SetBatchParent has to come first, because
 * Build fails without a shared parent.
 */
#include "src/engine_ext/CCTesselSprite.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/CCSpritePartFrame.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/HueSpriteBatch.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/engine_ext/IActorNotify.h"
#include "src/engine_ext/TesselSpriteInfo.h"
#include "src/engine_ext/TesseraeSpriteManager.h"

namespace {

// Room a batch makes for quads at once.
constexpr unsigned int kBatchCapacity = 29;

// The shared batch layers of batch mode: the parent they sit under (retained), the batches of each layer
// (children of the parent), and the batches made for each data set and hue.
struct SharedBatchLayers {
    engine::Node* parent = nullptr;
    std::vector<engine::SpriteBatchNode*> layers[TesselSpriteInfo::kBatchLayers];
    std::map<std::pair<const TesselSpriteInfo*, int>, std::vector<engine::SpriteBatchNode*>> registered;
};

// The state is made on the first call and has no parent until SetBatchParent gives it one.
SharedBatchLayers& Shared() {
    static SharedBatchLayers layers;
    return layers;
}

std::string ImagePath(const TesselSpriteInfo& info, const TesselImageInfo& image) {
    return "animations/" + info.name + "/" + image.fileName;
}

// One batch for each image of the data, in ascending image id order; empty when an image cannot be
// loaded (its place in the list would shift every later image).
std::vector<engine::SpriteBatchNode*> MakeBatches(const TesselSpriteInfo& info, int hue) {
    std::vector<engine::SpriteBatchNode*> batches;
    for (const auto& entry : info.images) {
        const std::string file = ImagePath(info, *entry.second);
        engine::SpriteBatchNode* batch = HueSpriteBatch::createUseHsl(file.c_str(), hue, 0, 0, kBatchCapacity);
        if (batch == nullptr) {
            engine::log("CCTesselSprite %s: no picture %s", info.name.c_str(), file.c_str());
            return {};
        }
        batches.push_back(batch);
    }
    return batches;
}

// The most parts one frame of the data has: the part sprites a node needs, whatever the header says.
size_t LargestFrame(const TesselSpriteInfo& info) {
    size_t largest = 0;
    for (const auto& entry : info.frames) largest = std::max(largest, entry.second->parts.size());
    return largest;
}

// Whether a module's rectangle lies inside the texture it is cut from.
bool RectInside(const TesselModuleInfo& module, const engine::Texture2D& texture) {
    // Widened before adding, so that large values do not wrap. The edge itself is allowed: in a
    // texture 64 wide, x 48 with width 16 passes and width 17 fails.
    const long long x = module.x, y = module.y, w = module.width, h = module.height;
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= texture.getPixelsWide() && y + h <= texture.getPixelsHigh();
}
}  // namespace

CCTesselSprite* CCTesselSprite::spriteWithTesselSpriteInfo(const char* name, int bodyId, int hue, int batch,
                                                           bool binary) {
    TesseraeSpriteManager* manager = TesseraeSpriteManager::Instance();
    if (manager == nullptr) return nullptr;
    // A negative batch number is raised to 0 first, since the cast would turn -1 into a huge layer
    // number.
    TesselSpriteInfo* info = manager->GetSpriteInfo(name, static_cast<unsigned int>(std::max(batch, 0)), binary);
    if (info == nullptr) return nullptr;
    CCTesselSprite* sprite = new CCTesselSprite();  // null when the block store cannot grow
    if (sprite == nullptr) return nullptr;
    if (!sprite->Build(info, batch >= 1, bodyId, hue)) {
        // Drops the reference from new, and the destructor then frees whatever Build had made
        // before it failed.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void CCTesselSprite::PreLoadRes(const char* name, int /*bodyId*/, int hue, bool binary) {
    TesseraeSpriteManager* manager = TesseraeSpriteManager::Instance();
    TesselSpriteInfo* info = manager ? manager->GetSpriteInfo(name, 0, binary) : nullptr;
    if (info == nullptr) return;
    for (const auto& entry : info->images)
        HueTextureCache::getInstance()->addImageUseHSL(ImagePath(*info, *entry.second).c_str(), hue, 0, 0);
}

void CCTesselSprite::SetBatchParent(engine::Node* parent) {
    SharedBatchLayers& shared = Shared();
    // Setting the same parent again keeps the batches, so nodes built later go on sharing them.
    if (parent == shared.parent) return;
    for (auto& layer : shared.layers) {
        // Nodes already built hold their own references, so these batches stay alive for them but
        // no longer sit under a parent.
        for (engine::SpriteBatchNode* batch : layer) batch->removeFromParentAndCleanup(true);
        layer.clear();
    }
    // Forgotten together with the layers; otherwise Build would find batches that hang under no
    // parent and reuse them.
    shared.registered.clear();
    engine::assignRetained(shared.parent, parent);
}

engine::Node* CCTesselSprite::GetBatchParent() {
    return Shared().parent;
}

CCTesselSprite::~CCTesselSprite() {
    // The streak copies are children of the batches, so they go before the batches are released.
    RemoveAllMotionStreak();
    // Part sprites in shared batches would otherwise go on being drawn there.
    for (engine::Sprite* part : m_parts) {
        if (part->getParent() != nullptr) part->removeFromParentAndCleanup(true);
        part->release();
    }
    for (engine::SpriteBatchNode* batch : m_batches) batch->release();
}

bool CCTesselSprite::Build(TesselSpriteInfo* info, bool batchMode, int /*bodyId*/, int hue) {
    m_batchMode = batchMode;
    m_hue = hue;
    SharedBatchLayers& shared = Shared();
    // A node that already has part sprites is refused, so Build cannot fill the pool twice.
    if ((batchMode && shared.parent == nullptr) || info == nullptr || !m_parts.empty() || !Node::init()) return false;
    m_info = info;
    if (info->images.empty()) {
        engine::log("CCTesselSprite %s: the sprite data has no image to draw from", info->name.c_str());
        return false;
    }

    if (!batchMode) {
        m_batches = MakeBatches(*info, hue);
        for (engine::SpriteBatchNode* batch : m_batches) addChild(batch);
    } else {
        // The hue is part of the key because the batches draw hue-shifted textures: the same data
        // with hues 0 and 30 gets two sets of batches.
        const auto key = std::make_pair(static_cast<const TesselSpriteInfo*>(info), hue);
        auto found = shared.registered.find(key);
        if (found == shared.registered.end()) {
            std::vector<engine::SpriteBatchNode*> batches = MakeBatches(*info, hue);
            if (batches.empty()) return false;
            for (engine::SpriteBatchNode* batch : batches) {
                // The layer number serves both as index into the layers and as z-order under the
                // parent, so it must be below kBatchLayers.
                shared.layers[info->batchLayer].push_back(batch);
                shared.parent->addChild(batch, info->batchLayer);
            }
            // Registered only once all pictures have loaded, so a failed set is tried again by the
            // next node.
            found = shared.registered.emplace(key, std::move(batches)).first;
        }
        m_batches = found->second;
    }
    if (m_batches.empty()) return false;
    // Both modes take a reference here, which lets the destructor release the batches the same way
    // whoever their parent is.
    for (engine::SpriteBatchNode* batch : m_batches) batch->retain();

    // The smaller of the two numbers wins: a capacity of 40 with a largest frame of 12 gives 12
    // part sprites, and a capacity of 8 gives 8, so that parts past the eighth are not shown. A
    // negative capacity gives none.
    const size_t count = std::min(static_cast<size_t>(std::max(info->partCapacity, 0)), LargestFrame(*info));
    engine::SpriteBatchNode* first = m_batches.front();
    for (size_t i = 0; i < count; ++i) {
        // The texture and the 1 by 1 rectangle are placeholders until setDisplayPartFrame assigns
        // the real ones.
        engine::Sprite* part = engine::Sprite::createWithTexture(first->getTexture(), engine::Rect(0, 0, 1, 1));
        if (part == nullptr) return false;
        part->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        part->setVisible(false);
        first->addChild(part, static_cast<int>(i));
        // Held by the node itself, because a part sprite has to survive being taken out of one
        // batch and put into another.
        part->retain();
        m_parts.push_back(part);
    }
    // Both lists run parallel to m_parts, and other methods index them with the same number.
    m_offsets.assign(count, sOffsetInfo());
    m_shownParts.assign(count, nullptr);
    return true;
}

bool CCTesselSprite::InitAnim(const char* name) {
    if (name == nullptr || m_info == nullptr) return false;
    const TesselAnimInfo* anim = m_info->FindAnimation(name);
    if (anim == nullptr) return false;
    // The hue is included because the sprite frames inside the animation belong to textures of
    // that hue. Data "a" with hue 30 and animation "run" gives "a.30.run".
    const std::string key = m_info->name + "." + std::to_string(m_hue) + "." + name;
    CCTesselAnimationCache* cache = CCTesselAnimationCache::sharedAnimationCache();
    if (cache->animationByName(key.c_str()) != nullptr) return false;

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    CCTesselAnimation* animation = CCTesselAnimation::animationWithName(name, CCTesselAnimation::kDefaultTickLength);
    for (size_t i = 0; i < anim->steps.size(); ++i) {
        const TesselAnimFrameInfo* step = &anim->steps[i];
        // Made even when the step has no frame or no drawable part, so the step indices stay those
        // of the data.
        CCSpritePartFrame* shown = CCSpritePartFrame::create(static_cast<int>(i), step);
        const TesselFrameInfo* frame = step->frame;
        for (size_t p = 0; frame != nullptr && p < frame->parts.size(); ++p) {
            const TesselFramePartInfo* part = &frame->parts[p];
            const TesselModuleInfo* module = part->module;
            // A part the data cannot draw is left out; the step keeps each frame beside its part.
            if (module == nullptr || module->imageIndex < 0 ||
                static_cast<size_t>(module->imageIndex) >= m_batches.size()) {
                engine::log("CCTesselSprite %s: animation %s step %zu skips part %zu: module %d has no image",
                            m_info->name.c_str(), name, i, p, part->moduleId);
                continue;
            }
            // The image index picks the batch directly, which works because MakeBatches keeps one
            // batch per image in id order or returns none.
            engine::Texture2D* texture = m_batches[static_cast<size_t>(module->imageIndex)]->getTexture();
            if (!RectInside(*module, *texture)) {
                engine::log("CCTesselSprite %s: animation %s step %zu skips part %zu: module %d lies outside its image",
                            m_info->name.c_str(), name, i, p, module->id);
                continue;
            }
            const std::string frameName = m_info->name + "." + std::to_string(m_hue) + "." + std::to_string(module->id);
            // Modules are cut once per data set and hue, and other steps and animations that use
            // the same module find the frame here by name.
            engine::SpriteFrame* spriteFrame = frames->getSpriteFrameByName(frameName);
            // A frame of a texture since reloaded is cut again from the one drawn now.
            if (spriteFrame == nullptr || spriteFrame->getTexture() != texture) {
                spriteFrame = engine::SpriteFrame::createWithTexture(
                    texture, engine::Rect(static_cast<float>(module->x), static_cast<float>(module->y),
                                          static_cast<float>(module->width), static_cast<float>(module->height)));
                if (spriteFrame == nullptr) continue;
                frames->addSpriteFrame(spriteFrame, frameName);
            }
            // Skipped parts leave no gap: if part 1 of three is skipped, parts 0 and 2 are shown
            // by part sprites 0 and 1.
            shown->addPart(spriteFrame, part);
        }
        animation->addFrame(shown);
    }
    // The animation is autoreleased, so the cache's reference is what keeps it after this call.
    cache->addAnimation(animation, key.c_str());
    return true;
}

engine::SpriteBatchNode* CCTesselSprite::BatchFor(const engine::Texture2D* texture) const {
    for (engine::SpriteBatchNode* batch : m_batches)
        if (batch->getTexture() == texture) return batch;
    return nullptr;
}

void CCTesselSprite::setDisplayPartFrame(CCSpritePartFrame* frame) {
    // A hidden batch-mode node must not touch its parts, which sit in shared batches and would
    // appear there. The step is not recorded either, so isPartFrameDisplayed still reports it as
    // not shown.
    if (frame == nullptr || (m_batchMode && !isVisible())) return;
    // Once true this stays true. Until then each shown step checks again whether the textures of
    // all batches have pixels, and draw holds back.
    if (!m_ready)
        m_ready = std::all_of(m_batches.begin(), m_batches.end(),
                              [](const engine::SpriteBatchNode* batch) { return batch->getTexture()->hasPixels(); });
    m_shownStep = frame->GetStepIndex();
    m_shownStepInfo = frame->GetStepInfo();

    std::vector<sMotionStreakInfo>* capture = nullptr;
    // The request is used up by this step even if its handle is gone. The pointer stays valid
    // through the loop, since nothing there adds or removes streaks.
    if (m_pendingStreak != 0) {
        const auto found = m_streaks.find(m_pendingStreak);
        if (found != m_streaks.end()) capture = &found->second;
        m_pendingStreak = 0;
    }

    const std::vector<engine::SpriteFrame*>& spriteFrames = frame->GetSpriteFrames();
    const std::vector<const TesselFramePartInfo*>& parts = frame->GetParts();
    const float stepX = m_shownStepInfo ? static_cast<float>(m_shownStepInfo->x) : 0.0f;
    const float stepY = m_shownStepInfo ? static_cast<float>(m_shownStepInfo->y) : 0.0f;
    // Runs over the pool and not over the step's parts: spare part sprites get hidden, and parts
    // beyond the pool are passed over.
    for (size_t i = 0; i < m_parts.size(); ++i) {
        engine::Sprite* sprite = m_parts[i];
        if (i >= spriteFrames.size()) {
            sprite->setVisible(false);
            m_shownParts[i] = nullptr;
            continue;
        }
        engine::SpriteFrame* spriteFrame = spriteFrames[i];
        const TesselFramePartInfo* part = parts[i];
        const int depth = static_cast<int>(i);
        sprite->setVisible(true);
        engine::SpriteBatchNode* current = dynamic_cast<engine::SpriteBatchNode*>(sprite->getParent());
        engine::SpriteBatchNode* batch = BatchFor(spriteFrame->getTexture());
        // Leaves the old batch without cleanup, takes the new texture, and only then joins the new
        // batch, so that the sprite's texture already matches its batch when added. A part sprite
        // taken out by Clean has no current batch and is put back here.
        if (batch != nullptr && batch != current) {
            if (current != nullptr) current->removeChild(sprite, false);
            sprite->setTexture(spriteFrame->getTexture());
            batch->addChild(sprite, depth);
        } else if (batch == nullptr) {
            // A frame of a texture this node does not draw from: shown from the batch the part is in.
            batch = current;
        }
        sprite->setTextureRect(spriteFrame->getRect());

        const float width = part->module ? static_cast<float>(part->module->width) : 0.0f;
        const float height = part->module ? static_cast<float>(part->module->height) : 0.0f;
        float x = static_cast<float>(part->x) + stepX;
        // Mirrors about the node's origin, with the width taken off because the position is the
        // part's left edge: x 10 and width 30 cover 10 to 40, and become -40, covering -40 to -10.
        if (m_mirrored) x = -x - width;
        // The data counts y downwards to the part's top, while the sprite is placed by its bottom
        // left corner. Part y 5, step y 2 and height 20 give -27.
        const float y = -static_cast<float>(part->y) - stepY - height;
        // Stored without the batch position, so SetPosForBatch can add a new one without building
        // on the last.
        m_offsets[i] = sOffsetInfo{x, y};
        m_shownParts[i] = part;
        const engine::Vec2 position(x + m_batchPosition.x, y + m_batchPosition.y);
        sprite->setPosition(position);
        // The two mirrorings cancel out: a part flipped in the data is drawn unflipped on a
        // mirrored node.
        const bool flipX = ((part->flags & TesselFramePartInfo::kFlipX) != 0) != m_mirrored;
        const bool flipY = (part->flags & TesselFramePartInfo::kFlipY) != 0;
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);

        if (capture != nullptr && batch != nullptr) {
            // The copy goes into the same batch at the same depth and takes the part's current
            // look, so it stays as it is when the part sprite moves on to later steps.
            engine::Sprite* copy = engine::Sprite::createWithTexture(batch->getTexture(), spriteFrame->getRect());
            if (copy == nullptr) continue;
            copy->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            copy->setPosition(position);
            copy->setFlippedX(flipX);
            copy->setFlippedY(flipY);
            copy->setOpacity(sprite->getOpacity());
            batch->addChild(copy, depth);
            copy->retain();
            // The whole-number offset leaves out the batch position, which UpdateMotionStreak adds
            // back from its current value.
            capture->push_back(sMotionStreakInfo{static_cast<int>(x), static_cast<int>(y), copy, sprite->getOpacity()});
        }
    }

    // Raised once the step stands, so that whatever the actor does with the event sees it.
    const TesselFrameInfo* shownFrame = m_shownStepInfo ? m_shownStepInfo->frame : nullptr;
    if (shownFrame != nullptr && shownFrame->name && !shownFrame->name->empty() && m_notify != nullptr)
        m_notify->NotifyAnimEvent(*shownFrame->name);
}

// Answers false while a capture waits, so that a caller which skips steps already shown will show
// this one again and the copies get made.
bool CCTesselSprite::isPartFrameDisplayed(CCSpritePartFrame* frame) const {
    // The step info tells apart equal step indices of different animations.
    return frame != nullptr && m_pendingStreak == 0 && m_shownStep == frame->GetStepIndex() &&
           m_shownStepInfo == frame->GetStepInfo();
}

CCSpritePartFrame* CCTesselSprite::displayedPartFrame() const {
    // Parts are recorded with their unmirrored data, so showing the result later applies the
    // mirroring set at that time. While the node is hidden the result has the step but no parts.
    CCSpritePartFrame* shown = CCSpritePartFrame::create(m_shownStep, m_shownStepInfo);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        // Used part sprites fill the pool from the front, so the first unused one ends the list.
        if (!m_parts[i]->isVisible() || m_shownParts[i] == nullptr) break;
        shown->addPart(m_parts[i]->getSpriteFrame(), m_shownParts[i]);
    }
    return shown;
}

void CCTesselSprite::SetPosForBatch(const engine::Vec2& position) {
    if (!m_batchMode) return;
    // Offsets stay untouched, so repeated calls do not add up: offset 5 gives 105 at position 100
    // and 115 at 110. Streak copies follow with their next UpdateMotionStreak.
    m_batchPosition = position;
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->setPosition(engine::Vec2(m_offsets[i].x + position.x, m_offsets[i].y + position.y));
}

int CCTesselSprite::AddMotionStreak() {
    const int handle = ++m_streakCounter;
    // The empty entry makes the handle known at once, so updating or removing it before the
    // capture works.
    m_streaks[handle].clear();
    // There is one waiting slot: with two calls before the next shown step, the later handle gets
    // the copies and the earlier stays empty.
    m_pendingStreak = handle;
    return handle;
}

void CCTesselSprite::UpdateMotionStreak(int handle, float alpha, const engine::Vec2& offset) {
    const auto found = m_streaks.find(handle);
    if (found == m_streaks.end()) return;
    // Kept to 0..1: a byte cannot hold what lies outside.
    const float share = std::min(std::max(alpha, 0.0f), 1.0f);
    for (sMotionStreakInfo& info : found->second) {
        // Scaled from the opacity at capture, not from the current one, so repeated fading does
        // not compound: 200 at 0.5 gives 100, and at 0.25 gives 50.
        info.copy->setOpacity(static_cast<unsigned char>(static_cast<float>(info.opacity) * share));
        info.copy->setPosition(engine::Vec2(static_cast<float>(info.x) + offset.x + m_batchPosition.x,
                                            static_cast<float>(info.y) + offset.y + m_batchPosition.y));
    }
}

void CCTesselSprite::RemoveCopies(std::vector<sMotionStreakInfo>& copies) {
    for (sMotionStreakInfo& info : copies) {
        // Leaves the batch first, then gives up the reference taken at capture.
        info.copy->removeFromParentAndCleanup(true);
        info.copy->release();
    }
    copies.clear();
}

void CCTesselSprite::RemoveMotionStreak(int handle) {
    const auto found = m_streaks.find(handle);
    if (found == m_streaks.end()) return;
    RemoveCopies(found->second);
    m_streaks.erase(found);
    // Without this the capture would stay waiting, and isPartFrameDisplayed would answer false
    // until another step is shown.
    if (m_pendingStreak == handle) m_pendingStreak = 0;
}

void CCTesselSprite::RemoveAllMotionStreak() {
    // Numbering starts again at 1, so handles given out before this call must not be used
    // afterwards: they may name new streaks.
    m_streakCounter = 0;
    for (auto& entry : m_streaks) RemoveCopies(entry.second);
    m_streaks.clear();
    m_pendingStreak = 0;
}

const std::vector<sMotionStreakInfo>* CCTesselSprite::GetMotionStreak(int handle) const {
    const auto found = m_streaks.find(handle);
    return found == m_streaks.end() ? nullptr : &found->second;
}

void CCTesselSprite::Clean() {
    // The part sprites stay in m_parts with their references, and a later setDisplayPartFrame puts
    // them back into their batches.
    for (engine::Sprite* part : m_parts)
        if (dynamic_cast<engine::SpriteBatchNode*>(part->getParent()) != nullptr)
            part->removeFromParentAndCleanup(true);
}

void CCTesselSprite::setVisible(bool visible) {
    Sprite::setVisible(visible);
    // The part sprites are switched one by one because in batch mode they are not below this node,
    // so hiding the node alone would leave them drawn. m_shownParts survives hiding, which brings
    // the last shown step back.
    for (size_t i = 0; i < m_parts.size(); ++i) m_parts[i]->setVisible(visible && m_shownParts[i] != nullptr);
}

void CCTesselSprite::setColor(const engine::Color3B& color) {
    Sprite::setColor(color);
    // Passed on by hand for the same reason. Streak copies keep the colour they have.
    for (engine::Sprite* part : m_parts) part->setColor(color);
}

void CCTesselSprite::setOpacity(unsigned char opacity) {
    Sprite::setOpacity(opacity);
    // Later streak captures take this value from the part sprites; existing copies keep fading
    // from the opacity they recorded.
    for (engine::Sprite* part : m_parts) part->setOpacity(opacity);
}

void CCTesselSprite::draw(engine::DrawContext* context, const engine::AffineTransform& nodeToWorld) {
    // Skipped until a shown step has found pixels in the textures of all batches.
    if (m_ready) Sprite::draw(context, nodeToWorld);
}
