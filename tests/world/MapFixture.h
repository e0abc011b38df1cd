#pragma once

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "src/app/Runtime.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/TempFolder.h"

// A fresh runtime, a scratch folder with maps written by the fixture builder (tools/mapbuilder), and
// a MapInfo that is the runtime's current map while the fixture lives. Autoreleased engine objects go
// to the fixture's pool.
class MapFixture {
    Runtime m_runtime;  // first: made before and stopped after everything below

public:
    MapFixture();
    ~MapFixture();

    // Writes a TMX file from a JSON map description; answers its full path.
    std::string BuildTmx(const std::string& description, const std::string& name = "map.tmx");
    // Writes a file (making its folders) below the scratch folder; answers its full path.
    std::string WriteFile(const std::string& name, const std::string& text);
    // Runs the fixture builder on a description file; answers its exit status and what it printed.
    int RunBuilder(const std::string& descriptionPath, const std::string& tmxPath, std::string& output) const;
    // A template of the given kind for the file.
    MapTemplInfo Template(int id, int kind, const std::string& file) const;
    // Builds the description and makes it the current map (a tile map).
    void Load(const std::string& description);
    const std::string& Folder() const { return m_folder.path(); }

    MapInfo map;
    MapTemplInfo templ;

private:
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
};
