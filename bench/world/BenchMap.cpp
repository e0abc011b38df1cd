#include "BenchMap.h"

#include "src/world/CurrentMap.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

BenchMap::BenchMap(const std::string& tmx)
{
    char path[] = "/tmp/world-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    m_strPath = path;
    std::ofstream(m_strPath, std::ios::binary) << tmx;
    m_templ.m_iId = 1;
    m_templ.m_iMapKind = 3;
    m_templ.m_strMapFile = m_strPath;
    map.Initial(&m_templ);
    CurrentMap::Set(&map);
}

BenchMap::~BenchMap()
{
    CurrentMap::Set(nullptr);
    std::remove(m_strPath.c_str());
}
