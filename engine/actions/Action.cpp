/*
 * Default actions count as done and change nothing when stepped.
 */
#include "engine/actions/Action.h"

namespace engine {

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
    ++runs_;
}

void Action::stop() {
    // A null target also makes isSameRun false.
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine
