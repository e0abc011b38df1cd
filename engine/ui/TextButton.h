#pragma once

#include "engine/ui/Button.h"

namespace engine::ui {

// A button with a title text (the layouts' own kind for it).
class TextButton : public Button {
public:
    ENGINE_CREATE_FUNC(TextButton)

    std::string getDescription() const override { return "TextButton"; }
};

}  // namespace engine::ui
