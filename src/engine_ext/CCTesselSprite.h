#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"
#include "src/common/BlockAllocator.h"
#include "src/engine_ext/IActorNotify.h"

namespace engine {
class SpriteBatchNode;
}
class CCSpritePartFrame;
struct TesselAnimFrameInfo;
struct TesselFramePartInfo;
struct TesselSpriteInfo;

// One frozen copy of a part sprite, left behind for a motion streak.
struct sMotionStreakInfo {
    int x = 0;  // the part's offset when copied
    int y = 0;
    engine::Sprite* copy = nullptr;  // retained; a child of the batch of its texture
    unsigned char opacity = 255;     // the part's opacity when copied
};

// Where a part sprite was last placed, before the batch position.
struct sOffsetInfo {
    float x = 0.0f;
    float y = 0.0f;
};

// A frame-part sprite: each step of its animations is assembled from part sprites, one per part of the
// step's frame, each showing its module's rectangle at the part's offset (mirrored as the data and the
// node say). The part sprites live in sprite batches of the data's images, one batch per image (in
// ascending image id order) with the node's hue shift: in normal mode the batches are the node's
// children; in batch mode they are shared by every node of the same data and hue, and sit under the
// shared batch parent in one of ten layers. The node also keeps frozen copies of its parts for an
// actor's motion streak. Main thread only.
class CCTesselSprite : public engine::Sprite, public BlockAllocator<CCTesselSprite, 20, 4> {
public:
    // The node of sprite data `name` (body id unused), its batches turned by `hue`; batch mode for a batch
    // number of 1 or more. Autoreleased; null when the data cannot be had or the node cannot be built.
    static CCTesselSprite* spriteWithTesselSpriteInfo(const char* name, int bodyId, int hue, int batch, bool binary);
    // Loads the sprite data and the hue-shifted textures of its images ahead of use.
    static void PreLoadRes(const char* name, int bodyId, int hue, bool binary);
    // The parent of the shared batch layers (retained). A new parent starts the layers afresh: the
    // batches of the old one are taken out of it.
    static void SetBatchParent(engine::Node* parent);
    static engine::Node* GetBatchParent();

    ~CCTesselSprite() override;

    // Builds the node on `info`: false without data, when the data has no image to draw from, or for
    // batch mode without a shared batch parent.
    bool Build(TesselSpriteInfo* info, bool batchMode, int bodyId, int hue);
    // Makes the animation of that name and caches it under "data name.hue.name" in the animation cache;
    // false when the data has no such animation or the cache has the key already.
    bool InitAnim(const char* name);

    // Shows a step (nothing for null). A frame name is raised as an event to the actor.
    void setDisplayPartFrame(CCSpritePartFrame* frame);
    // Whether the step is the one shown and no streak capture is waiting for the next one.
    bool isPartFrameDisplayed(CCSpritePartFrame* frame) const;
    // The step shown now, as a new step (autoreleased), for showing it again later.
    CCSpritePartFrame* displayedPartFrame() const;

    // Mirrors the whole frame horizontally from the next shown step on.
    void setAllFlipX(bool mirrored) { m_mirrored = mirrored; }
    bool isAllFlipX() const { return m_mirrored; }
    void SetActorNotify(IActorNotify* notify) { m_notify = notify; }
    IActorNotify* GetActorNotify() const { return m_notify; }

    // Batch mode: where the node stands, in the shared batch parent's space.
    void SetPosForBatch(const engine::Vec2& position);

    // Motion streak copies: AddMotionStreak gives a handle whose copies the next shown step makes;
    // UpdateMotionStreak fades them to `alpha` (0..1) of their opacity and places them at `offset`
    // from where they were copied; unknown handles are ignored.
    int AddMotionStreak();
    void UpdateMotionStreak(int handle, float alpha, const engine::Vec2& offset);
    void RemoveMotionStreak(int handle);
    void RemoveAllMotionStreak();

    // Takes every part sprite out of its batch (before the owner drops the node).
    void Clean();

    // Applied to the node and then to its part sprites. A visible node shows the part sprites its step
    // uses, not the spare ones.
    void setVisible(bool visible) override;
    void setColor(const engine::Color3B& color) override;
    void setOpacity(unsigned char opacity) override;
    void draw(engine::DrawContext* context, const engine::AffineTransform& nodeToWorld) override;

    TesselSpriteInfo* GetSpriteInfo() const { return m_info; }
    int GetHue() const { return m_hue; }
    bool IsBatchMode() const { return m_batchMode; }
    bool IsReady() const { return m_ready; }
    const std::vector<engine::SpriteBatchNode*>& GetBatches() const { return m_batches; }
    const std::vector<engine::Sprite*>& GetPartSprites() const { return m_parts; }
    const std::vector<sOffsetInfo>& GetPartOffsets() const { return m_offsets; }
    int GetShownStep() const { return m_shownStep; }
    const std::vector<sMotionStreakInfo>* GetMotionStreak(int handle) const;

protected:
    CCTesselSprite() = default;

private:
    // The batch among this node's batches whose texture is `texture`, or null.
    engine::SpriteBatchNode* BatchFor(const engine::Texture2D* texture) const;
    void RemoveCopies(std::vector<sMotionStreakInfo>& copies);

    TesselSpriteInfo* m_info = nullptr;                    // not owned: the sprite data manager keeps it
    std::vector<engine::Sprite*> m_parts;                  // retained
    std::vector<const TesselFramePartInfo*> m_shownParts;  // the part each visible part sprite shows
    std::map<int, std::vector<sMotionStreakInfo>> m_streaks;
    int m_streakCounter = 0;
    int m_pendingStreak = 0;  // 0: no capture waiting
    std::vector<sOffsetInfo> m_offsets;
    int m_shownStep = -1;
    const TesselAnimFrameInfo* m_shownStepInfo = nullptr;
    bool m_mirrored = false;
    IActorNotify* m_notify = nullptr;  // not owned: the actor owns this node
    engine::Vec2 m_batchPosition;
    bool m_batchMode = false;
    // Normal mode: retained children of this node. Batch mode: the shared batches of this data and hue.
    std::vector<engine::SpriteBatchNode*> m_batches;
    bool m_ready = false;
    int m_hue = 0;
};
