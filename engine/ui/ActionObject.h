#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/ActionNode.h"

namespace engine::ui {

// One named animation of a layout: its nodes (one per animated widget), whether it loops and its unit time.
class ActionObject : public Ref {
public:
    ActionObject() = default;
    ~ActionObject() override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool getLoop() const { return loop_; }
    void setUnitTime(float seconds);
    float getUnitTime() const { return unitTime_; }
    // Retained.
    void addActionNode(ActionNode* node);
    const std::vector<ActionNode*>& getActionNodes() const { return nodes_; }
    // The length in seconds: the last key frame's index times the unit time.
    float getTotalTime() const;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }

private:
    std::string name_;
    bool loop_ = false;
    float unitTime_ = 0.1f;
    bool playing_ = false;
    std::vector<ActionNode*> nodes_;  // retained
};

}  // namespace engine::ui
