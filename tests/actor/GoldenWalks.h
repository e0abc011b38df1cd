#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/world/fVector2.h"

// The golden walks: actor set-ups with paths, and every tick's logical position (exact hexadecimal
// floats), direction, action and movement state and what the actor was told to do (animations
// played, wing depth, events). The text was recorded once from LiteralWalk and is kept in
// golden/walks.txt as the reference.
struct WalkSetup {
    std::string name;
    int speed;
    fVector2 start;
    int dir;   // before the walk; -1 for a fresh actor
    int type;  // EobjectType flags
    std::vector<std::pair<fVector2, fVector2>> legs;
    float dt;
    int ticks;
};

const std::vector<WalkSetup>& GoldenWalkSetups();

// One tick's line: tick number, position, direction, action, movement, then the recorded calls.
std::string WalkLine(int tick, const fVector2& pos, int dir, int action, int movement,
                     const std::vector<std::string>& calls);

// Runs one set-up and answers its lines: tick 0 is the walk's start, then one line per tick.
using WalkRunner = std::function<std::vector<std::string>(const WalkSetup&)>;

// The whole golden text, every set-up run by `runner`.
std::string GoldenWalkText(const WalkRunner& runner);

std::string GoldenWalkFilePath();
