#pragma once

#include "engine/ui/Widget.h"

namespace engine {
class LabelBMFont;
}

namespace engine::ui {

// A label in a bitmap font (a ".fnt" descriptor and its page pictures).
class LabelBMFont : public Widget {
public:
    ENGINE_CREATE_FUNC(LabelBMFont)

    bool init() override;
    std::string getDescription() const override { return "LabelBMFont"; }

    // False (and no font) when the descriptor cannot be read.
    bool setFntFile(const std::string& fntFile);
    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }

protected:
    Size getContentNaturalSize() const override;

private:
    engine::LabelBMFont* label_ = nullptr;  // child, once a font is set
    std::string text_;
};

}  // namespace engine::ui
