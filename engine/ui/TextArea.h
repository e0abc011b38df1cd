#pragma once

#include "engine/ui/Label.h"

namespace engine::ui {

// A label laid out in a text area with horizontal and vertical alignment (the layouts' own kind for it).
class TextArea : public Label {
public:
    ENGINE_CREATE_FUNC(TextArea)

    std::string getDescription() const override { return "TextArea"; }
};

}  // namespace engine::ui
