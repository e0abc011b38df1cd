/*
 * Plays the key frames of one widget as engine actions. Frames are collected per kind, play turns
 * them into one combined action on the widget found under the root, and stop takes that action off
 * again. The root must be bound before play, or nothing starts.
 */
#include "engine/ui/ActionNode.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

FiniteTimeAction* toFrame(ActionFrameType type, const ActionFrame& frame, float duration) {
    switch (type) {
        case ActionFrameType::Move:
            return MoveTo::create(duration, frame.position);
        case ActionFrameType::Scale:
            return ScaleTo::create(duration, frame.scaleX, frame.scaleY);
        case ActionFrameType::Rotate:
            return RotateTo::create(duration, frame.rotation);
        case ActionFrameType::Tint:
            return TintTo::create(duration, frame.color.r, frame.color.g, frame.color.b);
        case ActionFrameType::Fade:
            // Clamped first, because the cast alone would wrap: 300 would become 44.
            return FadeTo::create(duration, static_cast<unsigned char>(std::clamp(frame.opacity, 0, 255)));
    }
    return nullptr;
}

}  // namespace

ActionNode::~ActionNode() {
    stop();
    safeRelease(root_);
}

void ActionNode::setActionNode(Widget* root) {
    // Must come before the change of root, because stop finds the widget through the old one.
    stop();
    assignRetained(root_, root);
}

void ActionNode::addFrame(ActionFrameType type, const ActionFrame& frame) {
    // Frames are kept in call order and play does not sort them, so each kind must be added by
    // rising index.
    frames_[static_cast<int>(type)].push_back(frame);
}

Widget* ActionNode::getWidget() const {
    return root_ ? UIHelper::seekActionWidgetByActionTag(root_, actionTag_) : nullptr;
}

int ActionNode::getLastFrameIndex() const {
    int last = 0;
    for (const auto& list : frames_) {
        for (const ActionFrame& frame : list) last = std::max(last, frame.frameIndex);
    }
    return last;
}

void ActionNode::play(bool loop, float totalSeconds) {
    stop();
    Widget* widget = getWidget();
    if (!widget) return;
    std::vector<FiniteTimeAction*> lists;
    for (int type = 0; type < 5; ++type) {
        std::vector<FiniteTimeAction*> steps;
        int previous = 0;
        bool first = true;
        for (const ActionFrame& frame : frames_[type]) {
            // The first key frame is reached at once after waiting for its index; each later one is moved
            // to over the frames between.
            const float gap = static_cast<float>(std::max(0, frame.frameIndex - previous)) * unitTime_;
            if (first && gap > 0) steps.push_back(DelayTime::create(gap));
            steps.push_back(toFrame(static_cast<ActionFrameType>(type), frame, first ? 0.0f : gap));
            previous = frame.frameIndex;
            first = false;
        }
        if (!steps.empty()) lists.push_back(Sequence::create(steps));
    }
    if (lists.empty()) return;
    // Every list lasts the whole action, so a loop restarts them together.
    lists.push_back(DelayTime::create(totalSeconds));
    ActionInterval* all = Spawn::create(lists);
    Action* action = loop ? static_cast<Action*>(RepeatForever::create(all)) : all;
    running_ = action;
    // Held so that stop has a valid pointer even if the widget has let go of the action.
    running_->retain();
    widget->runAction(action);
}

void ActionNode::stop() {
    if (!running_) return;
    // The widget is looked up again by tag, so the tag must not change between play and stop.
    if (Widget* widget = getWidget()) widget->stopAction(running_);
    safeRelease(running_);
}

}  // namespace engine::ui
