#pragma once

#include <string>

#include "RandomMap.h"

class MapFixture;

// Writes the generated map into the fixture's folder and makes it the fixture's current map.
void LoadRandomMap(MapFixture& fixture, const RandomMap& map);
