#pragma once

#include <string>
#include <vector>

#include "host/program/HostDriver.h"

class HostLog;

namespace engine {
class Node;
}

// Shows a frame-part monster in the running scene, standing in for the actors the scripts will make:
// for each hue asked for, a block of eight directions (columns) playing "idle_D" (top row) and "walk_D"
// (bottom row), where D is the drawn direction (0 up, 1 up-right, 2 right, 3 down-right, 4 down) and
// directions 5 to 7 show 3 to 1 mirrored. The blocks stand side by side, centred across the design area
// low on it, below the demo map's pond.
class HostMonsterDriver : public HostDriver {
public:
    HostMonsterDriver(HostLog& log, std::string name, std::vector<int> hues);
    ~HostMonsterDriver() override;  // takes the monsters out of the scene
    HostMonsterDriver(const HostMonsterDriver&) = delete;
    HostMonsterDriver& operator=(const HostMonsterDriver&) = delete;

    // Shows the monsters; a log line when there is no running scene or the sprite data gives no node.
    void start() override;

private:
    bool show();

    HostLog& m_log;
    const std::string m_name;
    const std::vector<int> m_hues;
    engine::Node* m_layer = nullptr;  // retained while shown
};
