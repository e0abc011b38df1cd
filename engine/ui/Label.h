#pragma once

#include "engine/ui/Widget.h"

namespace engine {
class LabelTTF;
}

namespace engine::ui {

// A text label (TrueType) that takes the size of its text. With touch scaling on, it grows while it is
// pressed.
class Label : public Widget {
public:
    ENGINE_CREATE_FUNC(Label)

    bool init() override;
    std::string getDescription() const override { return "Label"; }

    void setText(const std::string& text);
    const std::string& getStringValue() const;
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTextColor(const Color3B& color);
    void setTouchScaleChangeEnabled(bool enabled) { touchScale_ = enabled; }
    bool isTouchScaleChangeEnabled() const { return touchScale_; }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    LabelTTF* getRenderer() const { return label_; }

    // The font size a fresh label has, and the font name layouts give for "the label's own font" (a fresh
    // label draws with the engine's default font).
    static constexpr int kDefaultFontSize = 10;
    static constexpr const char* kDefaultFontName = "Thonburi";

protected:
    void onSizeChanged() override;
    void onPressStateChanged() override;
    Size getContentNaturalSize() const override;

private:
    LabelTTF* label_ = nullptr;  // child
    bool touchScale_ = false;
};

}  // namespace engine::ui
