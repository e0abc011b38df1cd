#pragma once

#include "engine/base/AutoreleasePool.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/TempFolder.h"

#include <string>

// A map loaded from TMX text through a scratch file, made the current map while it lives.
class BenchMap
{
public:
    explicit BenchMap(const std::string& tmx);
    ~BenchMap();

    MapInfo map;

private:
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    MapTemplInfo m_templ;
};
