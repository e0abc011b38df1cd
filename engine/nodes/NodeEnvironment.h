#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class AccelerometerDispatcher;
class ActionRunner;
class IMEDispatcher;
class KeypadDispatcher;
class Node;
class Scheduler;
class TouchDispatcher;

// Something that keeps per-node state elsewhere (input dispatch) and must hear when
// a node pauses, resumes or is cleaned up.
class NodeCompanion {
public:
    virtual ~NodeCompanion() = default;
    virtual void nodePaused(Node* node) = 0;
    virtual void nodeResumed(Node* node) = 0;
    virtual void nodeCleanedUp(Node* node) = 0;
};

// What nodes need from the director that runs them, filled in by the director: the scheduler and the
// action manager that new nodes use, the drawing size that new layers and scenes take, the input
// dispatchers that layers register with, and the companions. Nodes made with no director get no
// scheduler and no action manager (their scheduling and action calls are logged and ignored), a zero
// size and no input.
struct NodeEnvironment {
    Scheduler* scheduler = nullptr;        // not retained here; each node retains the one it took
    ActionRunner* actionRunner = nullptr;  // likewise
    std::function<Size()> winSizeSource;   // the director's drawing size, asked when a layer is made
    // The director's, not retained here; null without a director.
    TouchDispatcher* touchDispatcher = nullptr;
    KeypadDispatcher* keypadDispatcher = nullptr;
    AccelerometerDispatcher* accelerometerDispatcher = nullptr;
    IMEDispatcher* imeDispatcher = nullptr;
    std::vector<NodeCompanion*> companions;  // not owned

    static NodeEnvironment& get();
    Size getWinSize() const { return winSizeSource ? winSizeSource() : Size(); }
    void addCompanion(NodeCompanion* companion);
    void removeCompanion(NodeCompanion* companion);
};

}  // namespace engine
