#pragma once

#include "engine/base/AutoreleasePool.h"
#include "src/app/Runtime.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/TempFolder.h"

#include <string>

// A fresh runtime and a map loaded from TMX text through a scratch file, the runtime's current map.
class BenchMap
{
    Runtime m_runtime;  // first: made before and stopped after everything below

public:
    explicit BenchMap(const std::string& tmx);

    MapInfo map;

private:
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    MapTemplInfo m_templ;
};
