#pragma once

#include <string>

#include "engine/armature/BaseData.h"
#include "engine/sprites/Sprite.h"

namespace engine {

// The picture of a sprite display: a sprite frame from the sprite frame cache placed on its bone by the
// display's skin transform (offset, scales, skews), its anchor at the picture's pivot when the data
// manager has a picture record for it (else the middle). A frame name the cache lacks gives an empty
// skin, which draws nothing.
class Skin : public Sprite {
public:
    static Skin* create(const std::string& frameName, const BaseData& skinData);

    bool isEmpty() const { return getTexture() == nullptr; }
    const BaseData& getSkinData() const { return skinData_; }
    // Skin transform then the parent's; no position, scale or rotation of the node itself.
    void visit(DrawContext* context, const AffineTransform& parentToWorld) override;

private:
    Skin() = default;

    BaseData skinData_;
};

}  // namespace engine
