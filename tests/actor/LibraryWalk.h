#pragma once

#include <string>
#include <vector>

#include "GoldenWalks.h"

// The same set-up walked by the state machine, on a recording actor.
std::vector<std::string> LibraryWalk(const WalkSetup& setup);
