#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// A collision outline of a picture, its vertices in file order (picture space, not scaled).
struct ContourData {
    std::vector<Vec2> vertices;

    bool operator==(const ContourData& o) const { return vertices == o.vertices; }
};

// A picture's size, pivot (as fractions of the size) and collision outlines, registered under the picture
// name with the data manager.
struct TextureData {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::vector<ContourData> contours;

    bool operator==(const TextureData& o) const {
        return name == o.name && width == o.width && height == o.height && pivotX == o.pivotX && pivotY == o.pivotY &&
               contours == o.contours;
    }
};

}  // namespace engine
