#pragma once

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A progress bar: its picture shown up to `percent` of its width, growing from the left (direction 0) or
// from the right (direction 1). Percentages are clamped to 0 to 100.
class LoadingBar : public Widget {
public:
    ENGINE_CREATE_FUNC(LoadingBar)

    bool init() override;
    std::string getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& insets) { image_->setCapInsets(insets); }
    void setDirection(int direction);
    int getDirection() const { return direction_; }
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    Scale9Image* getImage() const { return image_; }

protected:
    void onSizeChanged() override;
    Size getContentNaturalSize() const override { return image_->getPictureSize(); }

private:
    void showPercent();

    Scale9Image* image_ = nullptr;  // child
    int direction_ = 0;
    int percent_ = 100;
};

}  // namespace engine::ui
