/*
 * Keeps a zone cell's region ids unique by searching the list before appending.
 */
#include "src/world/PCZone.h"

#include <algorithm>

void PCZone::Initial() {
    m_vRegions.clear();
}

void PCZone::AddRegion(int id) {
    if (std::find(m_vRegions.begin(), m_vRegions.end(), id) == m_vRegions.end()) m_vRegions.push_back(id);
}
