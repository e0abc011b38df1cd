#pragma once

#include "GoldenWalks.h"

#include <string>
#include <vector>

// The same set-up walked by the state machine, on a recording actor.
std::vector<std::string> LibraryWalk(const WalkSetup& setup);
