/*
 * Makes an instant action's step a plain update(1), ignoring dt.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

bool ActionInstant::isDone() const {
    return true;
}

void ActionInstant::step(float) {
    update(1.0f);
}

}  // namespace engine
