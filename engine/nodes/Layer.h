#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// A full-window node: the drawing size of the director, anchor point in the middle but ignored for
// positioning (the layer's corner sits at its position). Touch and key input flags are kept here for the
// input dispatch to read.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)

    bool init() override;

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

}  // namespace engine
