/*
 * Builds shapes out of flat-coloured triangles and submits them together whenever the node is
 * drawn. The shape functions convert the colour once with `premultiplied` and pass corner points
 * to `addFan` or `addTriangle`, which append to `vertices_`; rectangles get there through
 * `drawPolygon`, and borders through `drawSegment`. `draw` leaves that list in node space and
 * transforms a copy in `world_`, so moving or fading the node needs no rebuilding of shapes.
 */
#include "engine/nodes/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/ProgramCache.h"

namespace engine {

namespace {

// Alpha is clamped before it multiplies the channels, so an alpha above 1 cannot brighten the
// colour; the products are clamped in `byte`. For example {1, 0.5, 0, 0.5} gives 127.5, 63.75, 0
// and 127.5, rounded to {128, 64, 0, 128}.
Color4B premultiplied(Color4F c) {
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    const float a = std::clamp(c.a, 0.f, 1.f);
    return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

// Starts at angle 0 and doesn't repeat the first point at the end, so callers close the ring
// themselves. With 4 segments and radius 1 around the origin the points are about (1,0), (0,1),
// (-1,0), (0,-1). `segments` must be positive; the callers here pass at least 3.
std::vector<Vec2> circlePoints(Vec2 center, float radius, int segments) {
    std::vector<Vec2> points;
    points.reserve(size_t(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * float(i) / float(segments);
        points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
    }
    return points;
}

} // namespace

DrawNode* DrawNode::create() {
    return createWith(new DrawNode, [](DrawNode* node) { return node->init(); });
}

// One and a half pieces per unit of radius, within limits: radius 8 or less gives 12, radius 20
// gives 30, radius 64 or more gives 96.
int DrawNode::segmentsFor(float radius) { return std::clamp(int(radius * 1.5f), 12, 96); }

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    for (Vec2 p : {a, b, c}) vertices_.push_back({p.x, p.y, 0, color, 0, 0});
}

// Every triangle shares `points[0]`, so n points give n - 2 triangles: five points become (0,1,2),
// (0,2,3), (0,3,4). The test `i + 1 < size` also holds for an empty list, where `size - 1` would
// wrap round.
void DrawNode::addFan(const std::vector<Vec2>& points, Color4B color) {
    for (size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) { drawSolidCircle(center, radius, color); }

void DrawNode::drawSolidCircle(Vec2 center, float radius, Color4F color, int segments) {
    if (radius <= 0) return;
    addFan(circlePoints(center, radius, segments > 2 ? segments : segmentsFor(radius)), premultiplied(color));
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    if (radius <= 0) return;
    const Color4B c = premultiplied(color);
    const Vec2 delta = to - from;
    const float length = delta.length();
    // A zero length would divide by zero in the normal; such a segment skips the body and the
    // second disc and becomes a single dot.
    if (length > 0) {
        // The direction turned by 90 degrees and scaled to length `radius`. From (0,0) to (10,0)
        // with radius 2 this is (0,10) * 0.2 = (0,2), so the body spans y from -2 to 2.
        const Vec2 normal = Vec2{-delta.y, delta.x} * (radius / length);
        addTriangle(from + normal, from - normal, to + normal, c);
        addTriangle(from - normal, to - normal, to + normal, c);
    }
    const int segments = segmentsFor(radius);
    addFan(circlePoints(from, radius, segments), c);
    if (length > 0) addFan(circlePoints(to, radius, segments), c);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
    if (points.size() < 3) return;
    // A fully transparent fill adds no triangles; `drawRect` relies on this to get an outline
    // alone.
    if (fill.a > 0) addFan(points, premultiplied(fill));
    // The modulo joins the last point to the first. `drawSegment` takes a half width, hence the
    // division, and its round ends fill the gaps at the corners.
    if (borderWidth > 0 && border.a > 0)
        for (size_t i = 0; i < points.size(); ++i)
            drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, float lineWidth, Color4F color) {
    // The corners are listed in order around the rectangle; a crossed order would give a bow tie
    // instead of four sides.
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, Color4F{0, 0, 0, 0},
                lineWidth, color);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color, 0, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float lineWidth, Color4F color, int segments) {
    if (radius <= 0 || lineWidth <= 0) return;
    const int n = segments > 2 ? segments : segmentsFor(radius);
    const std::vector<Vec2> outer = circlePoints(center, radius + lineWidth / 2, n);
    // A line wider than twice the radius would make the inner radius negative, so it stops at 0
    // and the ring becomes a disc. Radius 10 with line width 4 gives radii 12 and 8. Both rings
    // use the same `n`, so equal indices lie on the same ray.
    const std::vector<Vec2> inner = circlePoints(center, std::max(0.f, radius - lineWidth / 2), n);
    const Color4B c = premultiplied(color);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        addTriangle(outer[size_t(i)], inner[size_t(i)], outer[size_t(j)], c);
        addTriangle(inner[size_t(i)], inner[size_t(j)], outer[size_t(j)], c);
    }
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color) { addTriangle(a, b, c, premultiplied(color)); }

void DrawNode::clear() { vertices_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (vertices_.empty()) return;
    // Copying afresh each time keeps transforms from piling up on the stored shapes.
    world_ = vertices_;
    const uint8_t opacity = displayedOpacity();
    for (V3F_C4B_T2F& v : world_) {
        const Vec2 p = nodeToWorld.apply(Vec2{v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        // The stored colours are premultiplied, so opacity has to scale all four channels alike.
        // The division truncates: 200 at opacity 128 becomes 100. Only the displayed opacity is
        // applied here, not the node's displayed colour.
        if (opacity != 255) {
            v.color.r = uint8_t(v.color.r * opacity / 255);
            v.color.g = uint8_t(v.color.g * opacity / 255);
            v.color.b = uint8_t(v.color.b * opacity / 255);
            v.color.a = uint8_t(v.color.a * opacity / 255);
        }
    }
    renderer.drawTriangles(world_.data(), world_.size(), nullptr,
                           ProgramCache::instance().program(StandardProgram::PositionColor), blend_);
}

} // namespace engine
