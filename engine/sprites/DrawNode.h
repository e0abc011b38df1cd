#pragma once

#include <cstddef>
#include <vector>

#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Node.h"

namespace engine {

// Shapes for debugging overlays (obstacle polygons, paths, touch areas): dots, lines, rectangles,
// polygons and circles in the node's space, in solid colours (straight alpha), kept until clear() and
// drawn in the order they were added as one run of untextured triangles, tinted and faded by the node's
// displayed colour and opacity. Polygons are filled as fans, so fills are right for convex ones; borders
// and lines are bands of the given width centred on the edges.
class DrawNode : public Node {
public:
    ENGINE_CREATE_FUNC(DrawNode)

    // A filled circle.
    void drawDot(const Vec2& center, float radius, const Color4B& color);
    // A band of width 2 * radius from `from` to `to`.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color);
    // A line one unit wide.
    void drawLine(const Vec2& from, const Vec2& to, const Color4B& color);
    // The outline (one unit wide, centred on the edges) and the filled rectangle between two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    // Filled with fillColor (alpha 0: not filled) and bordered with borderWidth (0: no border).
    void drawPolygon(const std::vector<Vec2>& points, const Color4B& fillColor, float borderWidth,
                     const Color4B& borderColor);
    // The outline of a circle of `segments` sides (3 to 4096) starting at `angle` radians, with a line
    // from the centre to the start when asked.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4B& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned int segments, const Color4B& color);
    // Forgets every shape.
    void clear() { triangles_.clear(); }

    // kBlendStraight unless set.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    size_t getTriangleCount() const { return triangles_.size() / 3; }

    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

protected:
    DrawNode() = default;

private:
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void band(const Vec2& from, const Vec2& to, float width, const Color4B& color);
    static std::vector<Vec2> circlePoints(const Vec2& center, float radius, float angle, unsigned int segments);

    std::vector<Vertex> triangles_;        // three vertices a triangle, in the order drawn
    std::vector<Vertex> shaded_;           // the same tinted for one draw, reused
    std::vector<unsigned short> indices_;  // 0, 1, 2, ... for the most vertices one call takes
    BlendFunc blend_ = kBlendStraight;
};

}  // namespace engine
