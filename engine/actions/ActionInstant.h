#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action of duration 0: its one step is update(1), and it is done at once. Subclasses do their work in
// update(t). Composites call an instant action's update once per start.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    ActionInstant() = default;
};

}  // namespace engine
