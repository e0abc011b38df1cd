#pragma once

#include <vector>

// One cell of a map's zone grid: the ids of the regions whose outline passes through it, each once,
// in the order they were added.
class PCZone {
public:
    virtual ~PCZone() = default;

    // Removes every id.
    void Initial();
    // Appends id unless it is already listed.
    void AddRegion(int id);

    const std::vector<int>& GetRegions() const { return m_vRegions; }

private:
    std::vector<int> m_vRegions;
};
