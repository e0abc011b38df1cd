#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Action;
}

namespace engine::ui {

class Widget;

// The five kinds of key frame a layout's animation has, in the order each node keeps their lists.
enum class ActionFrameType { Move = 0, Scale = 1, Rotate = 2, Tint = 3, Fade = 4 };

// One key frame: its frame index and the value reached there.
struct ActionFrame {
    int frameIndex = 0;
    Vec2 position;        // move
    float scaleX = 1.0f;  // scale
    float scaleY = 1.0f;
    float rotation = 0.0f;  // rotate
    Color3B color;          // tint
    int opacity = 255;      // fade
};

// The key frames of one widget (found by its action tag under the root it is bound to), one list per kind.
// Playing turns each list into a sequence of timed moves to the key values (unit time seconds per frame
// index), all lists at once.
class ActionNode : public Ref {
public:
    ActionNode() = default;
    ~ActionNode() override;

    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }
    void setUnitTime(float seconds) { unitTime_ = seconds; }
    float getUnitTime() const { return unitTime_; }
    void addFrame(ActionFrameType type, const ActionFrame& frame);
    const std::vector<ActionFrame>& getFrames(ActionFrameType type) const { return frames_[static_cast<int>(type)]; }
    // The widget tree whose widget this node animates (retained, so a stored animation never outlives it).
    void setActionNode(Widget* root);
    Widget* getWidget() const;
    // The largest frame index of all lists.
    int getLastFrameIndex() const;

    // Starts the node's animation on its widget (nothing without one); `loop` repeats it for ever.
    void play(bool loop, float totalSeconds);
    void stop();

private:
    int actionTag_ = 0;
    float unitTime_ = 0.1f;
    std::vector<ActionFrame> frames_[5];
    Widget* root_ = nullptr;     // retained
    Action* running_ = nullptr;  // retained while it runs
};

}  // namespace engine::ui
