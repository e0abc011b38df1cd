#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GoldenWalks.h"

// An actor walking its path, written step by step as the game's rules state it and with no shortcut:
// every single-precision operation is stored in its own float, the eight directions are tested one
// by one, and only the three action states a walk passes through exist (idle, move, live idle). It
// recorded the golden walks; the state machine must repeat them line for line. The benchmarks run it
// as the literal form of a frame's walking.
class LiteralWalker {
public:
    // Set up as a built actor: position, direction, object type and speed, idle.
    LiteralWalker(const fVector2& start, int dir, int type, int speed, bool record);

    // The order to go: the path, the move action, the move movement.
    void Start(const std::vector<std::pair<fVector2, fVector2>>& legs);
    // One actor tick: the movement state, then the action state.
    void Tick(float dt);
    // The tick's line (see WalkLine); the recorded calls are cleared.
    std::string Line(int tick);

    float X() const { return m_x; }
    float Y() const { return m_y; }
    int Dir() const { return m_dir; }
    int Movement() const { return m_movement; }

private:
    void SetDir(int d);
    static int NewDir(float fromX, float fromY, float toX, float toY, int fallback);
    static int AnimOf(int action);
    void Call(const std::string& call);
    void SetAction(int action, bool force);
    void Finish();
    void MoveTick(float dt);
    void ActionTick();

    float m_x;
    float m_y;
    int m_dir = -1;
    bool m_dirChanged = false;
    int m_action = 19;   // none yet
    int m_movement = 2;  // none yet
    int m_type;
    int m_speed;
    std::vector<std::pair<fVector2, fVector2>> m_legs;
    int m_index = 0;
    bool m_record;
    std::vector<std::string> m_calls;
};

// Walks one golden set-up and answers its lines.
std::vector<std::string> LiteralWalk(const WalkSetup& setup);
