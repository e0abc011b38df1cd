/*
 * Declares a widget around a single picture child, which holds the scale-9 state and cap insets
 * itself, so the widget keeps no copies that could drift.
 */
#pragma once

#include "engine/ui/Scale9Image.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture, stretched or scale-9, that takes its picture's size unless given one.
class ImageView : public Widget {
public:
    ENGINE_CREATE_FUNC(ImageView)

    bool init() override;
    std::string getDescription() const override { return "ImageView"; }

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return image_->isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { image_->setCapInsets(insets); }
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    Scale9Image* getImage() const { return image_; }

protected:
    void onSizeChanged() override;
    // Read from the picture on each call, so it follows the latest load.
    Size getContentNaturalSize() const override { return image_->getPictureSize(); }

private:
    // Null until init creates it; the inline methods above use it unchecked.
    Scale9Image* image_ = nullptr;  // child
};

}  // namespace engine::ui
