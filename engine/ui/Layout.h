#pragma once

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class LayoutBackGroundColorType { None = 0, Solid = 1, Gradient = 2 };

// A container (the layouts' "Panel"): its background is a solid colour or a gradient along a direction
// vector (under its opacity), and over that an optional picture, stretched or scale-9. With clipping on,
// children take touches only inside its area.
class Layout : public Widget {
public:
    ENGINE_CREATE_FUNC(Layout)

    bool init() override;
    std::string getDescription() const override { return "Panel"; }
    bool isContainer() const override { return true; }
    bool isClippingEnabled() const override { return clipping_; }
    virtual void setClippingEnabled(bool enabled) { clipping_ = enabled; }

    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    void setBackGroundColorOpacity(int opacity);
    void setBackGroundColorVector(const Vec2& vector);
    const Color3B& getBackGroundColor() const { return color_; }
    const Color3B& getBackGroundStartColor() const { return startColor_; }
    const Color3B& getBackGroundEndColor() const { return endColor_; }
    int getBackGroundColorOpacity() const { return colorOpacity_; }
    const Vec2& getBackGroundColorVector() const { return vector_; }

    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);
    Scale9Image* getBackGroundImage() const { return image_; }

    // The background's colour layer draws itself below the picture.
    void drawBackGroundColor(DrawContext* context, const AffineTransform& nodeToWorld);

protected:
    void onSizeChanged() override;

private:
    Node* colorNode_ = nullptr;     // child below the picture that draws the colour
    Scale9Image* image_ = nullptr;  // child
    bool clipping_ = false;
    LayoutBackGroundColorType colorType_ = LayoutBackGroundColorType::None;
    Color3B color_{255, 255, 255};
    Color3B startColor_{255, 255, 255};
    Color3B endColor_{255, 255, 255};
    int colorOpacity_ = 255;
    Vec2 vector_{0.0f, -1.0f};
};

}  // namespace engine::ui
