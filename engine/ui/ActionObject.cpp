/*
 * Runs a set of animation nodes as one unit, handing them the same loop flag, unit time and total
 * length.
 */
#include "engine/ui/ActionObject.h"

#include <algorithm>

namespace engine::ui {

ActionObject::~ActionObject() {
    // Each node is stopped before release, which undoes the retain made in addActionNode.
    for (ActionNode* node : nodes_) {
        node->stop();
        node->release();
    }
}

void ActionObject::setUnitTime(float seconds) {
    unitTime_ = seconds;
    for (ActionNode* node : nodes_) node->setUnitTime(seconds);
}

void ActionObject::addActionNode(ActionNode* node) {
    if (!node) return;
    node->retain();
    nodes_.push_back(node);
}

float ActionObject::getTotalTime() const {
    int last = 0;
    for (const ActionNode* node : nodes_) last = std::max(last, node->getLastFrameIndex());
    return static_cast<float>(last) * unitTime_;
}

void ActionObject::play() {
    // With last frames 10 and 30 and a unit time of 0.1, both nodes get 3.0 seconds.
    const float total = getTotalTime();
    for (ActionNode* node : nodes_) node->play(loop_, total);
    playing_ = true;
}

void ActionObject::stop() {
    for (ActionNode* node : nodes_) node->stop();
    playing_ = false;
}

}  // namespace engine::ui
