#include "engine/armature/BaseData.h"

#include <cmath>

namespace engine {

AffineTransform BaseData::toTransform() const {
    const float cosY = std::cos(skewY), sinY = std::sin(skewY);
    // Equal skews are a plain rotation (the usual case): one angle's sine and cosine serve both axes.
    const float cosX = skewX == skewY ? cosY : std::cos(skewX), sinX = skewX == skewY ? sinY : std::sin(skewX);
    return AffineTransform::make(scaleX * cosY, scaleX * sinY, -scaleY * sinX, scaleY * cosX, x, y);
}

bool BaseData::operator==(const BaseData& o) const {
    return x == o.x && y == o.y && zOrder == o.zOrder && skewX == o.skewX && skewY == o.skewY && scaleX == o.scaleX &&
           scaleY == o.scaleY && isUseColorInfo == o.isUseColorInfo && a == o.a && r == o.r && g == o.g && b == o.b;
}

}  // namespace engine
