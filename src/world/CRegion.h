#pragma once

#include <vector>

#include "src/world/fVector2.h"

// One closed obstacle polygon of a map; the last point joins the first. The map loader sets the id
// to the region's index in the map's region list. The bounding box is kept with the points so that
// reach tests can reject a whole region with the same comparisons the edge test would make.
class CRegion {
public:
    CRegion();

    // Appends a copy of p; always answers true.
    bool AddPoint(const fVector2& p);
    // Null without points; otherwise point i modulo the point count, so GetPoint(n) is the first point.
    const fVector2* GetPoint(int i) const {
        if (m_vPoints.empty()) return nullptr;
        const int n = static_cast<int>(m_vPoints.size());
        const int k = i % n;
        return &m_vPoints[k < 0 ? k + n : k];
    }

    int GetId() const { return m_iId; }
    void SetId(int id) { m_iId = id; }
    int GetPointCount() const { return m_iPointCount; }
    int GetRegionLevel() const { return m_iRegionLevel; }

    // Smallest and largest coordinates of the points; meaningless without points.
    float GetMinX() const { return m_fMinX; }
    float GetMaxX() const { return m_fMaxX; }
    float GetMinY() const { return m_fMinY; }
    float GetMaxY() const { return m_fMaxY; }

private:
    int m_iId;
    int m_iPointCount;
    int m_iRegionLevel;
    std::vector<fVector2> m_vPoints;
    float m_fMinX, m_fMaxX, m_fMinY, m_fMaxY;
};
