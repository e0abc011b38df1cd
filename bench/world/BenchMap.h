#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "src/app/Runtime.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/TempFolder.h"

// A map loaded from TMX text through a scratch file, made the current map of the runtime that the
// benchmark's maps share. `beside` holds the files the map refers to (tilesets, templates), by name
// relative to it.
class BenchMap {
    std::shared_ptr<Runtime> m_runtime;  // first: held until everything below has gone

public:
    explicit BenchMap(const std::string& tmx, const std::map<std::string, std::string>& beside = {});
    ~BenchMap();

    // Sets the map up again from its file, as a map change does.
    void Reload();
    const std::string& Path() const { return m_templ.m_strMapFile; }

    MapInfo map;

private:
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    MapTemplInfo m_templ;
};
