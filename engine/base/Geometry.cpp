/*
 * Builds, chains and inverts 2D affine matrices, where x' = a*x + c*y + tx and y' = b*x + d*y +
 * ty, and maps rectangles through them.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

AffineTransform AffineTransform::make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

// This transform acts first and `o` second, so swapping them generally changes the result.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return make(o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx,
                o.b * tx + o.d * ty + o.ty);
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // Only an exactly zero determinant gives identity, which is not a real inverse.
    if (det == 0.0f) return identity();
    float inv = 1.0f / det;
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    // Turning can make any corner the extreme one: a quarter turn (a=0, b=1, c=-1, d=0) takes (0,
    // 0, 4, 2) to (-2, 0, 2, 4).
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
