#pragma once

#include "GoldenWalks.h"

#include <string>
#include <vector>

// An actor walking its path, written step by step as the game's rules state it and with no shortcut:
// every single-precision operation is stored in its own float, the eight directions are tested one
// by one, and only the three action states a walk passes through exist (idle, move, live idle). It
// recorded the golden walks; the state machine must repeat them line for line.
std::vector<std::string> LiteralWalk(const WalkSetup& setup);
