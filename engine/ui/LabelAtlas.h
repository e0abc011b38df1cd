#pragma once

#include "engine/ui/Widget.h"

namespace engine {
class LabelAtlas;
}

namespace engine::ui {

// A label drawn from a character-map picture (cells of one size, the first cell showing `startCharMap`).
class LabelAtlas : public Widget {
public:
    ENGINE_CREATE_FUNC(LabelAtlas)

    bool init() override;
    std::string getDescription() const override { return "LabelAtlas"; }

    // False (and the label unchanged) when the picture cannot be read or the sizes are not positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setStringValue(const std::string& text);
    std::string getStringValue() const;

protected:
    Size getContentNaturalSize() const override;

private:
    engine::LabelAtlas* label_ = nullptr;  // child, once set
};

}  // namespace engine::ui
