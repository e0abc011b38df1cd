/*
 * Turns shapes into coloured triangles at the moment they are added, so drawing only replays a
 * stored list. Lines and borders go through band, fills through a fan of triangle calls, and
 * circles become polygons first. The triangles collect in triangles_ in call order. draw copies
 * them to shaded_, applies the node's colour and opacity there, and submits them in runs short
 * enough for 16-bit indices.
 */
#include "engine/sprites/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Indices are 16-bit: one call takes up to 65535 vertices, cut at a whole triangle.
constexpr size_t kVerticesPerCall = 65535 / 3 * 3;
constexpr unsigned int kMostSegments = 4096;

}  // namespace

void DrawNode::triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    for (const Vec2& p : {a, b, c}) {
        Vertex vertex;
        vertex.position = p;
        vertex.color = color;
        triangles_.push_back(vertex);
    }
}

// The segment's perpendicular, scaled to half the width, gives the four corners, covered by two
// triangles. From (0, 0) to (10, 0) with width 2, half is 0.1 and across is (0, 1), so the band
// spans y -1 to 1 and ends flat at both points.
void DrawNode::band(const Vec2& from, const Vec2& to, float width, const Color4B& color) {
    const Vec2 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // The negated comparisons also reject NaN, and a zero length must stop here because the next
    // line divides by it.
    if (!(length > 0.0f) || !(width > 0.0f)) return;
    const float half = width * 0.5f / length;
    const Vec2 across(-along.y * half, along.x * half);
    triangle(from - across, to - across, to + across, color);
    triangle(from - across, to + across, from + across, color);
}

std::vector<Vec2> DrawNode::circlePoints(const Vec2& center, float radius, float angle, unsigned int segments) {
    // The lower bound also keeps the result non-empty, which drawCircle needs when it takes
    // points.front().
    segments = std::min(std::max(segments, 3u), kMostSegments);
    std::vector<Vec2> points;
    points.reserve(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const double a = angle + 2.0 * 3.14159265358979323846 * i / segments;
        points.emplace_back(center.x + radius * static_cast<float>(std::cos(a)),
                            center.y + radius * static_cast<float>(std::sin(a)));
    }
    return points;
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4B& color) {
    drawSolidCircle(center, radius, 32, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color) {
    band(from, to, radius * 2.0f, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4B& color) {
    band(from, to, 1.0f, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    const std::vector<Vec2> corners = {origin, Vec2(destination.x, origin.y), destination,
                                       Vec2(origin.x, destination.y)};
    drawPolygon(corners, Color4B(0, 0, 0, 0), 1.0f, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    const std::vector<Vec2> corners = {origin, Vec2(destination.x, origin.y), destination,
                                       Vec2(origin.x, destination.y)};
    drawPolygon(corners, color, 0.0f, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4B& fillColor, float borderWidth,
                           const Color4B& borderColor) {
    if (points.size() < 2) return;
    if (fillColor.a > 0) {
        // Four points give the triangles 0, 1, 2 and 0, 2, 3; two points give none and leave just
        // the border.
        for (size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], fillColor);
    }
    if (borderWidth > 0.0f && borderColor.a > 0) {
        for (size_t i = 0; i < points.size(); ++i)
            band(points[i], points[(i + 1) % points.size()], borderWidth, borderColor);
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4B& color) {
    const std::vector<Vec2> points = circlePoints(center, radius, angle, segments);
    drawPolygon(points, Color4B(0, 0, 0, 0), 1.0f, color);
    if (drawLineToCenter) drawLine(center, points.front(), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned int segments, const Color4B& color) {
    drawPolygon(circlePoints(center, radius, 0.0f, segments), color, 0.0f, color);
}

void DrawNode::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || triangles_.empty()) return;
    const Color3B tint = getDisplayedColor();
    const unsigned int opacity = getDisplayedOpacity();
    // Tinting works on a copy because scaling triangles_ in place would darken the shapes further
    // at each draw.
    shaded_ = triangles_;
    for (Vertex& vertex : shaded_) {
        vertex.color.r = static_cast<unsigned char>(vertex.color.r * tint.r / 255);
        vertex.color.g = static_cast<unsigned char>(vertex.color.g * tint.g / 255);
        vertex.color.b = static_cast<unsigned char>(vertex.color.b * tint.b / 255);
        vertex.color.a = static_cast<unsigned char>(vertex.color.a * opacity / 255);
    }
    // Entry i holds the value i, so the table only ever needs extending and serves later draws as
    // it is.
    for (size_t i = indices_.size(); i < std::min(shaded_.size(), kVerticesPerCall); ++i) {
        indices_.push_back(static_cast<unsigned short>(i));
    }
    // Each run passes a pointer to its own first vertex, so indices restart at 0 and one table
    // fits them all. With 70002 vertices the runs are 65535 and 4467, both whole triangles.
    for (size_t first = 0; first < shaded_.size(); first += kVerticesPerCall) {
        const size_t count = std::min(shaded_.size() - first, kVerticesPerCall);
        context->drawTriangles(nullptr, shaded_.data() + first, count, indices_.data(), count, nodeToWorld, blend_,
                               Sampling::Nearest);
    }
}

}  // namespace engine
