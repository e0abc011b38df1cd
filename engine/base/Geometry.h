/*
 * Gives the engine its small value types for positions, areas, transforms and colours. Rect is
 * built from a Vec2 and a Size, and AffineTransform maps both points and rectangles. Equality is
 * exact, field by field and without tolerance, so two floats reached by different sums may compare
 * unequal.
 */
#pragma once

namespace engine {

// Points, sizes and rectangles of the drawing space (origin bottom-left, y up, in design units), and the
// 2-D affine transform of the scene graph. Plain single-precision values.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}

    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// Stored as a corner and a size, with the far edges worked out on request: Rect(10, 20, 30, 40)
// spans x 10..40 and y 20..60. A negative size puts the far edge first: Rect(10, 0, -4, 5) has its
// maximum x at 6, below its minimum of 10, and contains no point.
struct Rect {
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges included.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless one rectangle lies wholly to one side of the other. The tests are strict, so
    // touching is enough: x 0..10 and x 10..20 intersect if their y ranges meet too.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// | a c tx |
// | b d ty |   applied to column vectors (x, y, 1).
struct AffineTransform {
    // The defaults form the identity. (a, b) is where the unit x vector goes and (c, d) where the
    // unit y vector goes, before tx and ty are added.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static AffineTransform identity() { return AffineTransform(); }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty);

    // With a = 0, b = 1, c = -1, d = 0 and tx = 5, a quarter turn and a shift, (2, 3) goes to (-3
    // + 5, 2) = (2, 2).
    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    // The transform that applies `this` first and then `outer`.
    AffineTransform then(const AffineTransform& outer) const;
    AffineTransform inverted() const;
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace engine

namespace engine {

// Channels run 0..255 and the default is white.
struct Color3B {
    unsigned char r = 255, g = 255, b = 255;

    Color3B() = default;
    Color3B(unsigned char r_, unsigned char g_, unsigned char b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
};

// Alpha defaults to 255 along with the colour channels; the full constructor needs all four
// values.
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;

    Color4B() = default;
    Color4B(unsigned char r_, unsigned char g_, unsigned char b_, unsigned char a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

}  // namespace engine
