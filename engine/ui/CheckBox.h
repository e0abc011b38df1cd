#pragma once

#include <functional>

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A box that a tap selects or unselects: a background (normal, selected while pressed, disabled) and a
// cross shown while selected (its own disabled picture while disabled).
class CheckBox : public Widget {
public:
    ENGINE_CREATE_FUNC(CheckBox)

    bool init() override;
    std::string getDescription() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::Local);
    void setSelectedState(bool selected);
    bool getSelectedState() const { return selected_; }
    void addSelectedListener(std::function<void(CheckBox*, bool selected)> listener) { selectedListener_ = listener; }
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;

    void onTouchEnded(Touch* touch) override;

protected:
    void onSizeChanged() override;
    void onPressStateChanged() override;
    Size getContentNaturalSize() const override { return images_[0]->getPictureSize(); }

private:
    void show();

    // Children: background, background selected, cross, background disabled, cross disabled.
    Scale9Image* images_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    bool selected_ = false;
    std::function<void(CheckBox*, bool)> selectedListener_;
};

}  // namespace engine::ui
