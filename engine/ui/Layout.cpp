/*
 * Gives a container its background: a colour layer drawn by a helper node, with a picture above
 * it. The colour setters only store values, which drawBackGroundColor reads afresh at each draw.
 * The helper exists so that the colour takes its place in the child order and is drawn by calling
 * back into the layout. Size changes are copied to both children.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Draws its layout's background colour, below the background picture.
class BackGroundColorNode : public Node {
public:
    explicit BackGroundColorNode(Layout* layout) : layout_(layout) {}
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override {
        layout_->drawBackGroundColor(context, nodeToWorld);
    }

private:
    // Not retained: the layout already owns this node, and a reference back would keep both alive
    // forever.
    Layout* layout_;  // the parent
};

Color4B withAlpha(const Color3B& color, int opacity) {
    return Color4B(color.r, color.g, color.b, static_cast<unsigned char>(opacity));
}

}  // namespace

bool Layout::init() {
    if (!Widget::init()) return false;
    colorNode_ = new BackGroundColorNode(this);
    colorNode_->init();
    addChild(colorNode_, -2);
    // Drops the reference from new, leaving the one addChild took, so the layout's child list owns
    // the node.
    colorNode_->release();
    image_ = Scale9Image::create();
    addChild(image_, -1);
    return true;
}

void Layout::setBackGroundColorType(LayoutBackGroundColorType type) {
    colorType_ = type;
}

void Layout::setBackGroundColor(const Color3B& color) {
    color_ = color;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    startColor_ = start;
    endColor_ = end;
}

void Layout::setBackGroundColorOpacity(int opacity) {
    colorOpacity_ = std::clamp(opacity, 0, 255);
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    vector_ = vector;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    image_->load(name, type);
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    image_->setScale9Enabled(enabled);
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    image_->setCapInsets(insets);
}

void Layout::onSizeChanged() {
    image_->setContentSize(getContentSize());
    colorNode_->setContentSize(getContentSize());
}

void Layout::drawBackGroundColor(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || colorType_ == LayoutBackGroundColorType::None) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Scales the colour's opacity by the widget's: 128 under a displayed 128 gives 16384 / 255,
    // cut to 64.
    const int opacity = colorOpacity_ * getDisplayedOpacity() / 255;
    if (colorType_ == LayoutBackGroundColorType::Solid) {
        context->drawSolidRect(size, nodeToWorld, withAlpha(color_, opacity));
        return;
    }
    // Gradient: each corner's colour by where it lies along the direction vector, start to end.
    const float length = std::sqrt(vector_.x * vector_.x + vector_.y * vector_.y);
    // Normalised so only the vector's direction counts; a zero vector falls back to (0, -1)
    // instead of dividing by zero.
    const Vec2 dir = length > 0 ? Vec2(vector_.x / length, vector_.y / length) : Vec2(0.0f, -1.0f);
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)};
    float along[4];
    float low = 0, high = 0;
    for (int i = 0; i < 4; ++i) {
        // Projects the corner onto the direction. For a 100 by 50 layout and (0, -1) the four
        // values are 0, 0, -50 and -50.
        along[i] = corners[i].x * dir.x + corners[i].y * dir.y;
        low = i == 0 ? along[i] : std::min(low, along[i]);
        high = i == 0 ? along[i] : std::max(high, along[i]);
    }
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        // Rescales the projections to 0 to 1. In that example low is -50 and high is 0, so the
        // corners at y = 0 get the end colour and those at y = 50 the start colour.
        const float t = high > low ? (along[i] - low) / (high - low) : 0.0f;
        auto mix = [t](unsigned char a, unsigned char b) {
            // The difference is computed as int, so it may be negative: from 200 to 100 at t = 0.5
            // gives 150.
            return static_cast<unsigned char>(std::lround(a + (b - a) * t));
        };
        quad[i].position = corners[i];
        quad[i].color = Color4B(mix(startColor_.r, endColor_.r), mix(startColor_.g, endColor_.g),
                                mix(startColor_.b, endColor_.b), static_cast<unsigned char>(opacity));
    }
    context->drawQuad(nullptr, quad, nodeToWorld, kBlendStraight);
}

}  // namespace engine::ui
