/*
 * Draws one sprite frame over a node's content size, as a single stretched quad or as a grid of
 * nine. The setters only store state, which draw reads anew on each call. It works out pairs of
 * rectangles, one in the node and one in the texture, and drawPiece turns each pair into a quad,
 * applying the flips there.
 */
#include "engine/ui/Scale9Image.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::ui {

Scale9Image::~Scale9Image() {
    safeRelease(frame_);
}

// For Plist the name is a key in the frame cache; otherwise the texture is loaded and wrapped in a
// frame covering all of it, so the drawing code deals with frames only.
bool Scale9Image::load(const std::string& name, TextureResType type) {
    if (name.empty()) {
        safeRelease(frame_);
        return true;
    }
    SpriteFrame* frame = nullptr;
    if (type == TextureResType::Plist) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    } else if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
        frame = SpriteFrame::createWithTexture(
            texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    }
    if (!frame) {
        log("ui: image %s not found", name.c_str());
        return false;
    }
    assignRetained(frame_, frame);
    return true;
}

Size Scale9Image::getPictureSize() const {
    return frame_ ? frame_->getOriginalSize() : Size();
}

void Scale9Image::setCut(float fraction, bool fromRight) {
    cut_ = std::clamp(fraction, 0.0f, 1.0f);
    cutFromRight_ = fromRight;
}

void Scale9Image::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    // drawPiece uses the frame and its texture without checking them, so this test must come
    // first.
    if (!context || !frame_ || !frame_->getTexture()) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Color3B c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    const Rect& rect = frame_->getRect();
    // Rotated frames and pictures too small for their insets are stretched whole.
    const Rect& in = capInsets_;
    // The insets must lie within the frame, or an outer column or row would get a negative texture
    // size.
    const bool nine = scale9_ && !frame_->isRotated() && in.size.width > 0 && in.size.height > 0 &&
                      in.origin.x + in.size.width <= rect.size.width &&
                      in.origin.y + in.size.height <= rect.size.height;
    if (!nine) {
        // The same share is cut from node and picture, so the visible part is not squeezed: a cut
        // of 0.25 from the right draws x 150 to 200 of a 200 wide node with the last 20 texels of
        // an 80 wide frame.
        const float shown = size.width * cut_;
        const float texShown = rect.size.width * cut_;
        const Rect at(cutFromRight_ ? size.width - shown : 0.0f, 0.0f, shown, size.height);
        const Rect texels(rect.origin.x + (cutFromRight_ ? rect.size.width - texShown : 0.0f), rect.origin.y, texShown,
                          rect.size.height);
        drawPiece(context, nodeToWorld, at, texels, color);
        return;
    }
    // Columns and rows in texels (top row first) and in the node (bottom row first).
    const float tx[4] = {rect.origin.x, rect.origin.x + in.origin.x, rect.origin.x + in.origin.x + in.size.width,
                         rect.origin.x + rect.size.width};
    const float ty[4] = {rect.origin.y, rect.origin.y + in.origin.y, rect.origin.y + in.origin.y + in.size.height,
                         rect.origin.y + rect.size.height};
    // Borders keep their picture size but take at most half the node, so opposite ones never
    // overlap. With a 30 wide frame and insets from 10 to 20, a 100 wide node gets columns at 0,
    // 10, 90, 100; a 12 wide one gets 0, 6, 6, 12, and its empty middle is skipped.
    const float left = std::min(in.origin.x, size.width * 0.5f);
    const float right = std::min(rect.size.width - in.origin.x - in.size.width, size.width * 0.5f);
    const float top = std::min(in.origin.y, size.height * 0.5f);
    const float bottom = std::min(rect.size.height - in.origin.y - in.size.height, size.height * 0.5f);
    const float nx[4] = {0.0f, left, size.width - right, size.width};
    const float ny[4] = {size.height, size.height - top, bottom, 0.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Node y grows upwards while ny falls from row to row, so the lower edge of a row is
            // ny[row + 1].
            const Rect at(nx[col], ny[row + 1], nx[col + 1] - nx[col], ny[row] - ny[row + 1]);
            const Rect texels(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            if (at.size.width > 0 && at.size.height > 0) drawPiece(context, nodeToWorld, at, texels, color);
        }
    }
}

void Scale9Image::drawPiece(DrawContext* context, const AffineTransform& nodeToWorld, const Rect& at,
                            const Rect& texels, const Color4B& color) {
    const Texture2D* texture = frame_->getTexture();
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    if (wide <= 0 || high <= 0) return;
    const Size& size = getContentSize();
    float x0 = at.origin.x, x1 = at.origin.x + at.size.width;
    float y0 = at.origin.y, y1 = at.origin.y + at.size.height;
    // Only positions are mirrored, about the whole node and not the piece, so pieces swap sides
    // and each is itself reversed: in a 100 wide node, 0 to 10 becomes 100 to 90.
    if (flippedX_) {
        x0 = size.width - x0;
        x1 = size.width - x1;
    }
    if (flippedY_) {
        y0 = size.height - y0;
        y1 = size.height - y1;
    }
    const float left = texels.origin.x / wide, right = (texels.origin.x + texels.size.width) / wide;
    const float top = texels.origin.y / high, bottom = (texels.origin.y + texels.size.height) / high;
    Vertex quad[4];
    // Before flipping, the corners run lower left, lower right, upper left, upper right; v counts
    // from the top of the texture, so the lower corners take the bottom value.
    const Vec2 position[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)};
    const float u[4] = {left, right, left, right};
    const float v[4] = {bottom, bottom, top, top};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = position[i];
        quad[i].color = color;
        quad[i].u = u[i];
        quad[i].v = v[i];
    }
    context->drawQuad(texture, quad, nodeToWorld, kBlendPremultiplied, Sampling::Linear);
}

}  // namespace engine::ui
