#pragma once

#include <functional>

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A slider: a bar, a progress picture over it up to `percent`, and a thumb (normal, pressed, disabled)
// that follows the finger along the bar. The percent is 0 to 100.
class Slider : public Widget {
public:
    ENGINE_CREATE_FUNC(Slider)

    bool init() override;
    std::string getDescription() const override { return "Slider"; }

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::Local);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::Local);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type = TextureResType::Local);
    void setScale9Enabled(bool enabled);
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void addPercentListener(std::function<void(Slider*, int percent)> listener) { percentListener_ = listener; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;

protected:
    void onSizeChanged() override;
    void onPressStateChanged() override;
    Size getContentNaturalSize() const override { return bar_->getPictureSize(); }

private:
    void follow(Touch* touch);
    void layout();

    Scale9Image* bar_ = nullptr;                           // child
    Scale9Image* progress_ = nullptr;                      // child
    Scale9Image* balls_[3] = {nullptr, nullptr, nullptr};  // children: normal, pressed, disabled
    int percent_ = 0;
    std::function<void(Slider*, int)> percentListener_;
};

}  // namespace engine::ui
