#include "BenchMap.h"

#include "src/world/CurrentMap.h"

BenchMap::BenchMap(const std::string& tmx, const std::map<std::string, std::string>& beside) : m_folder("world-bench")
{
    for (const auto& file : beside)
        m_folder.write(file.first, file.second);
    m_templ.m_iId = 1;
    m_templ.m_iMapKind = 3;
    m_templ.m_strMapFile = m_folder.write("map.tmx", tmx);
    map.Initial(&m_templ);
    CurrentMap::Set(&map);
}

BenchMap::~BenchMap()
{
    CurrentMap::Set(nullptr);
}

void BenchMap::Reload()
{
    map.Initial(&m_templ);
    m_pool.clear();
}
