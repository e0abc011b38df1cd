/*
 * Moves a point along a list of legs, at most one leg end per tick, and logs the animation, wing
 * and event calls on the way. Start must come before the first Tick, which runs MoveTick while the
 * movement state is 1 and then ActionTick. The two are linked by m_dirChanged: SetDir raises it
 * and ActionTick answers it. Line empties the log, so it has to be called once per tick, and the
 * order of the calls counts because texts are compared line by line.
 */
#include "LiteralWalk.h"

#include <cmath>

LiteralWalker::LiteralWalker(const fVector2& start, int dir, int type, int speed, bool record)
    : m_x(start.x), m_y(start.y), m_type(type), m_speed(speed), m_record(record) {
    // A direction other than -1 raises m_dirChanged already here, and clearing the calls does not
    // lower it. An empty path with direction 3 therefore still logs "play 10" and "wing -1" from
    // ActionTick on tick 1.
    SetDir(dir);
    SetAction(0, true);  // built: idle, forced
    m_calls.clear();
}

void LiteralWalker::Start(const std::vector<std::pair<fVector2, fVector2>>& legs) {
    m_legs = legs;
    m_index = 0;
    SetAction(1, false);
    m_movement = 1;
}

void LiteralWalker::Tick(float dt) {
    if (m_movement == 1) MoveTick(dt);
    ActionTick();
}

std::string LiteralWalker::Line(int tick) {
    std::string line = WalkLine(tick, fVector2(m_x, m_y), m_dir, m_action, m_movement, m_calls);
    m_calls.clear();
    return line;
}

void LiteralWalker::SetDir(int d) {
    if (d != m_dir) m_dirChanged = true;
    m_dir = d;
}

int LiteralWalker::NewDir(float fromX, float fromY, float toX, float toY, int fallback) {
    const float dx = toX - fromX;
    const float dy = toY - fromY;
    // A difference of up to 25 either way, 25 included, counts as none on that axis. From (0, 0)
    // to (37.5, 90.25) both exceed it, giving 1; from (5, 5) to (0, -0.5) neither does, so the
    // fallback keeps the old direction.
    if (dx > 25.0f && dy > 25.0f) return 1;
    if (dx > 25.0f && dy >= -25.0f && dy <= 25.0f) return 2;
    if (dx > 25.0f && dy < -25.0f) return 3;
    if (dx >= -25.0f && dx <= 25.0f && dy > 25.0f) return 0;
    if (dx >= -25.0f && dx <= 25.0f && dy < -25.0f) return 4;
    if (dx < -25.0f && dy > 25.0f) return 7;
    if (dx < -25.0f && dy >= -25.0f && dy <= 25.0f) return 6;
    if (dx < -25.0f && dy < -25.0f) return 5;
    return fallback;
}

int LiteralWalker::AnimOf(int action) {
    if (action == 0) return 0;
    if (action == 1) return 1;
    return 10;  // live idle
}

void LiteralWalker::Call(const std::string& call) {
    if (m_record) m_calls.push_back(call);
}

void LiteralWalker::SetAction(int action, bool force) {
    if (action == m_action && !force) return;
    if (action == m_action) Call("play " + std::to_string(AnimOf(action)));
    m_action = action;
    Call("play " + std::to_string(AnimOf(action)));
}

void LiteralWalker::Finish() {
    SetAction(11, false);
    m_movement = 0;
    m_index = 0;
    m_legs.clear();
    if ((m_type & 1) != 0 || (m_type & 1024) != 0) Call("event moveFinish");
}

void LiteralWalker::MoveTick(float dt) {
    // Catches the empty path before a leg is read.
    if (m_index >= static_cast<int>(m_legs.size())) {
        Finish();
        return;
    }
    const float fx = m_legs[m_index].first.x;
    const float fy = m_legs[m_index].first.y;
    const float tx = m_legs[m_index].second.x;
    const float ty = m_legs[m_index].second.y;
    const float px = m_x;
    const float py = m_y;
    const float fspeed = static_cast<float>(m_speed);
    const float step = fspeed * dt;
    const float stepSq = step * step;
    // Exact comparison works because arriving copies the corner's coordinates instead of adding a
    // last step.
    if (px == fx && py == fy) SetDir(NewDir(px, py, tx, ty, m_dir));
    const float dx = tx - px;
    const float dy = ty - py;
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    const float distSq = dx2 + dy2;
    // Squares are compared, and an equal distance counts as arrival: with step 25 and 25 left, 625
    // > 625 is false. Past this test the distance is above zero, so the divisions by d are sound
    // even for a leg of no length.
    if (distSq > stepSq) {
        const double root = std::sqrt(static_cast<double>(distSq));
        const float d = static_cast<float>(root);
        // Multiplying before dividing is part of the result: dx / d * step can round differently
        // and would break the exact text.
        const float mx = step * dx;
        const float my = step * dy;
        const float qx = mx / d;
        const float qy = my / d;
        const float nx = px + qx;
        const float ny = py + qy;
        m_x = nx;
        m_y = ny;
        return;
    }
    if (m_index == static_cast<int>(m_legs.size()) - 1) {
        m_x = tx;
        m_y = ty;
        Finish();
        return;
    }
    // What is left of the step is dropped at the corner. The index moves on before the event and
    // the turn, so the turn below looks along the next leg.
    m_index = m_index + 1;
    m_x = tx;
    m_y = ty;
    if ((m_type & 1) != 0 || (m_type & 1024) != 0) Call("event newPathTarget");
    if (m_index < static_cast<int>(m_legs.size()))
        SetDir(NewDir(tx, ty, m_legs[m_index].second.x, m_legs[m_index].second.y, m_dir));
}

void LiteralWalker::ActionTick() {
    if ((m_action == 1 || m_action == 11) && m_dirChanged) {
        Call("play " + std::to_string(AnimOf(m_action)));
        // Directions 2 to 6 give "wing -1"; 0, 1, 7 and the unset -1 give "wing 2".
        const bool behind = m_dir == 2 || m_dir == 3 || m_dir == 4 || m_dir == 5 || m_dir == 6;
        Call(behind ? "wing -1" : "wing 2");
        m_dirChanged = false;
    }
}

std::vector<std::string> LiteralWalk(const WalkSetup& setup) {
    LiteralWalker w(setup.start, setup.dir, setup.type, setup.speed, true);
    w.Start(setup.legs);
    std::vector<std::string> lines{w.Line(0)};
    for (int t = 1; t <= setup.ticks; ++t) {
        w.Tick(setup.dt);
        lines.push_back(w.Line(t));
    }
    return lines;
}
