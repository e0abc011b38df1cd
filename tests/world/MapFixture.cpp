/*
 * Gives a test its own map world in a scratch folder. Load runs the whole chain: the JSON text is
 * written out, the Python builder turns it into TMX, a template takes the path and MapInfo reads
 * it.
 */
#include "MapFixture.h"

#include <gtest/gtest.h>

#include "src/world/CurrentMap.h"
#include "tests/support/ChildProcess.h"

MapFixture::MapFixture() : m_folder("world-map") {
    EXPECT_FALSE(m_folder.path().empty());
    // Registered before anything is loaded, so until then the current map is an empty one.
    CurrentMap::Set(&map);
}

MapFixture::~MapFixture() = default;

std::string MapFixture::WriteFile(const std::string& name, const std::string& text) {
    return m_folder.write(name, text);
}

int MapFixture::RunBuilder(const std::string& descriptionPath, const std::string& tmxPath, std::string& output) const {
    const test_support::ProgramRun run = test_support::runProgram(
        {BRAMBLE_PYTHON, std::string(BRAMBLE_SOURCE_DIR) + "/tools/mapbuilder/mapbuilder.py", descriptionPath, tmxPath},
        test_support::ChildOutput::CaptureWithErrors);
    output = run.output;
    return run.status;
}

std::string MapFixture::BuildTmx(const std::string& description, const std::string& name) {
    const std::string json = WriteFile(name + ".json", description);
    const std::string tmx = m_folder / name;
    std::string output;
    // A failed build is reported with the builder's own output, but the path is still returned and
    // the test goes on.
    EXPECT_EQ(RunBuilder(json, tmx, output), 0) << output;
    return tmx;
}

MapTemplInfo MapFixture::Template(int id, int kind, const std::string& file) const {
    MapTemplInfo t;
    t.m_iId = id;
    t.m_iMapKind = kind;
    t.m_strMapFile = file;
    return t;
}

void MapFixture::Load(const std::string& description) {
    // MapInfo keeps the template's address, so the template is a member and not a local.
    templ = Template(1, MAP_KIND_TILE_MAP, BuildTmx(description));
    map.Initial(&templ);
}
