#include "engine/armature/BaseData.h"

#include <cmath>

namespace engine {

AffineTransform BaseData::toTransform() const {
    return AffineTransform::make(scaleX * std::cos(skewY), scaleX * std::sin(skewY), -scaleY * std::sin(skewX),
                                 scaleY * std::cos(skewX), x, y);
}

bool BaseData::operator==(const BaseData& o) const {
    return x == o.x && y == o.y && zOrder == o.zOrder && skewX == o.skewX && skewY == o.skewY && scaleX == o.scaleX &&
           scaleY == o.scaleY && isUseColorInfo == o.isUseColorInfo && a == o.a && r == o.r && g == o.g && b == o.b;
}

}  // namespace engine
