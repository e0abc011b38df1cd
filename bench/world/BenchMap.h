#pragma once

#include "engine/base/AutoreleasePool.h"
#include "src/app/Runtime.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>

// A map loaded from TMX text through a scratch file, made the current map of the runtime that the
// benchmark's maps share.
class BenchMap
{
    std::shared_ptr<Runtime> m_runtime;  // first: held until everything below has gone

public:
    explicit BenchMap(const std::string& tmx);

    MapInfo map;

private:
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    MapTemplInfo m_templ;
};
