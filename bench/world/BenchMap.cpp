#include "BenchMap.h"

#include "src/world/CurrentMap.h"

BenchMap::BenchMap(const std::string& tmx) : m_folder("world-bench")
{
    m_templ.m_iId = 1;
    m_templ.m_iMapKind = MAP_KIND_TILE_MAP;
    m_templ.m_strMapFile = m_folder.write("map.tmx", tmx);
    map.Initial(&m_templ);
    CurrentMap::Set(&map);
}
