#pragma once

#include "engine/ui/ScrollView.h"

namespace engine::ui {

// A scroll view dragged in both directions; with bounce on it may be pulled up to kBounceDistance past its
// edges and springs back when the finger lifts.
class DragPanel : public ScrollView {
public:
    ENGINE_CREATE_FUNC(DragPanel)

    static constexpr float kBounceDistance = 40.0f;

    bool init() override;
    std::string getDescription() const override { return "DragPanel"; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }

protected:
    float overshoot() const override { return bounce_ ? kBounceDistance : 0.0f; }

private:
    bool bounce_ = false;
};

}  // namespace engine::ui
