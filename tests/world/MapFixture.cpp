#include "MapFixture.h"

#include "src/world/CurrentMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

MapFixture::MapFixture()
{
    std::string pattern = testing::TempDir() + "world-map-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
    m_strFolder = pattern;
    CurrentMap::Set(&map);
}

MapFixture::~MapFixture()
{
    CurrentMap::Set(nullptr);
    std::system(("rm -rf '" + m_strFolder + "'").c_str());
}

std::string MapFixture::WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = m_strFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string MapFixture::BuildTmx(const std::string& description, const std::string& name)
{
    const std::string json = WriteFile(name + ".json", description);
    const std::string tmx = m_strFolder + "/" + name;
    const std::string command = std::string(BRAMBLE_PYTHON) + " '" + BRAMBLE_SOURCE_DIR +
                                "/tools/mapbuilder/mapbuilder.py' '" + json + "' '" + tmx + "' > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return tmx;
}

MapTemplInfo MapFixture::Template(int id, int kind, const std::string& file) const
{
    MapTemplInfo t;
    t.m_iId = id;
    t.m_iMapKind = kind;
    t.m_strMapFile = file;
    return t;
}

void MapFixture::Load(const std::string& description)
{
    templ = Template(1, 3, BuildTmx(description));
    map.Initial(&templ);
}
