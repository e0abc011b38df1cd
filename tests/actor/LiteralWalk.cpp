#include "LiteralWalk.h"

#include <cmath>

namespace
{
struct Walker
{
    float x = -999.0f;
    float y = -999.0f;
    int dir = -1;
    bool dirChanged = false;
    int action = 19;   // none yet
    int movement = 2;  // none yet
    int type = 0;
    int speed = 100;
    std::vector<std::pair<fVector2, fVector2>> legs;
    int index = 0;
    std::vector<std::string> calls;

    void SetDir(int d)
    {
        if (d != dir)
            dirChanged = true;
        dir = d;
    }

    static int NewDir(float fromX, float fromY, float toX, float toY, int fallback)
    {
        const float dx = toX - fromX;
        const float dy = toY - fromY;
        if (dx > 25.0f && dy > 25.0f)
            return 1;
        if (dx > 25.0f && dy >= -25.0f && dy <= 25.0f)
            return 2;
        if (dx > 25.0f && dy < -25.0f)
            return 3;
        if (dx >= -25.0f && dx <= 25.0f && dy > 25.0f)
            return 0;
        if (dx >= -25.0f && dx <= 25.0f && dy < -25.0f)
            return 4;
        if (dx < -25.0f && dy > 25.0f)
            return 7;
        if (dx < -25.0f && dy >= -25.0f && dy <= 25.0f)
            return 6;
        if (dx < -25.0f && dy < -25.0f)
            return 5;
        return fallback;
    }

    static int AnimOf(int a)
    {
        if (a == 0)
            return 0;
        if (a == 1)
            return 1;
        return 10;  // live idle
    }

    void SetAction(int a, bool force)
    {
        if (a == action && !force)
            return;
        if (a == action)
            calls.push_back("play " + std::to_string(AnimOf(a)));
        action = a;
        calls.push_back("play " + std::to_string(AnimOf(a)));
    }

    void Finish()
    {
        SetAction(11, false);
        movement = 0;
        index = 0;
        legs.clear();
        if ((type & 1) != 0 || (type & 1024) != 0)
            calls.push_back("event moveFinish");
    }

    void MoveTick(float dt)
    {
        if (index >= static_cast<int>(legs.size()))
        {
            Finish();
            return;
        }
        const float fx = legs[index].first.x;
        const float fy = legs[index].first.y;
        const float tx = legs[index].second.x;
        const float ty = legs[index].second.y;
        const float px = x;
        const float py = y;
        const float fspeed = static_cast<float>(speed);
        const float step = fspeed * dt;
        const float stepSq = step * step;
        if (px == fx && py == fy)
            SetDir(NewDir(px, py, tx, ty, dir));
        const float dx = tx - px;
        const float dy = ty - py;
        const float dx2 = dx * dx;
        const float dy2 = dy * dy;
        const float distSq = dx2 + dy2;
        if (distSq > stepSq)
        {
            const double root = std::sqrt(static_cast<double>(distSq));
            const float d = static_cast<float>(root);
            const float mx = step * dx;
            const float my = step * dy;
            const float qx = mx / d;
            const float qy = my / d;
            const float nx = px + qx;
            const float ny = py + qy;
            x = nx;
            y = ny;
            return;
        }
        if (index == static_cast<int>(legs.size()) - 1)
        {
            x = tx;
            y = ty;
            Finish();
            return;
        }
        index = index + 1;
        x = tx;
        y = ty;
        if ((type & 1) != 0 || (type & 1024) != 0)
            calls.push_back("event newPathTarget");
        if (index < static_cast<int>(legs.size()))
            SetDir(NewDir(tx, ty, legs[index].second.x, legs[index].second.y, dir));
    }

    void ActionTick()
    {
        if ((action == 1 || action == 11) && dirChanged)
        {
            calls.push_back("play " + std::to_string(AnimOf(action)));
            const bool behind = dir == 2 || dir == 3 || dir == 4 || dir == 5 || dir == 6;
            calls.push_back(behind ? "wing -1" : "wing 2");
            dirChanged = false;
        }
    }

    std::string Line(int tick)
    {
        std::string line = WalkLine(tick, fVector2(x, y), dir, action, movement, calls);
        calls.clear();
        return line;
    }
};
}

std::vector<std::string> LiteralWalk(const WalkSetup& setup)
{
    Walker w;
    w.type = setup.type;
    w.speed = setup.speed;
    w.x = setup.start.x;
    w.y = setup.start.y;
    w.SetDir(setup.dir);
    w.SetAction(0, true);  // built: idle, forced
    w.calls.clear();
    // The order to go: the path, the move action, the move movement.
    w.legs = setup.legs;
    w.index = 0;
    w.SetAction(1, false);
    w.movement = 1;
    std::vector<std::string> lines{w.Line(0)};
    for (int t = 1; t <= setup.ticks; ++t)
    {
        if (w.movement == 1)
            w.MoveTick(setup.dt);
        w.ActionTick();
        lines.push_back(w.Line(t));
    }
    return lines;
}
