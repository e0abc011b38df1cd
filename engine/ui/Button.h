#pragma once

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine {
class LabelTTF;
}

namespace engine::ui {

// A button with a normal, a pressed and a disabled picture (the normal one stands in for a missing one),
// stretched or scale-9, and an optional title text centred on it. Touch is on from creation.
class Button : public Widget {
public:
    ENGINE_CREATE_FUNC(Button)

    bool init() override;
    std::string getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);
    LabelTTF* getTitleLabel() const { return title_; }

    // Which picture shows now: 0 normal, 1 pressed, 2 disabled.
    int getShownState() const;

protected:
    void onSizeChanged() override;
    void onPressStateChanged() override;
    Size getContentNaturalSize() const override;

private:
    Scale9Image* images_[3] = {nullptr, nullptr, nullptr};  // children: normal, pressed, disabled
    LabelTTF* title_ = nullptr;                             // child
    bool scale9_ = false;
};

}  // namespace engine::ui
