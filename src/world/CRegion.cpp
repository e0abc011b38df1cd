/*
 * Collects the corner points of one obstacle polygon, keeping its point count and bounding box in
 * step with each added point.
 */
#include "src/world/CRegion.h"

#include <algorithm>

CRegion::CRegion()
    : m_iId(-1), m_iPointCount(0), m_iRegionLevel(0), m_fMinX(0.0f), m_fMaxX(0.0f), m_fMinY(0.0f), m_fMaxY(0.0f) {}

bool CRegion::AddPoint(const fVector2& p) {
    if (m_vPoints.empty()) {
        // Starting from the point itself keeps the constructor's zeros out of the box.
        m_fMinX = m_fMaxX = p.x;
        m_fMinY = m_fMaxY = p.y;
    } else {
        m_fMinX = std::min(m_fMinX, p.x);
        m_fMaxX = std::max(m_fMaxX, p.x);
        m_fMinY = std::min(m_fMinY, p.y);
        m_fMaxY = std::max(m_fMaxY, p.y);
    }
    m_vPoints.push_back(p);
    m_iPointCount = static_cast<int>(m_vPoints.size());
    return true;
}
