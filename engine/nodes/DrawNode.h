#pragma once
// A node that draws shapes: dots, thick segments, polygons, rectangles and circles.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

/// Collects coloured triangles in its own space and draws them all in one batch with the
/// position-colour program. Colours are straight-alpha floats; they are stored premultiplied
/// and drawn with the premultiplied blend function by default. Shapes stay until `clear`.
class DrawNode : public Node {
public:
    /// A new, empty draw node.
    static DrawNode* create();

    /// A filled disc of `radius` at `center`.
    void drawDot(Vec2 center, float radius, Color4F color);
    /// A segment from `from` to `to`, `radius` wide on each side, with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    /// A convex polygon filled with `fill` and, when `borderWidth` > 0, a border of that width
    /// centred on its edges in `border`.
    void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border);
    /// The outline of the rectangle with corners `origin` and `destination`, `lineWidth` wide.
    void drawRect(Vec2 origin, Vec2 destination, float lineWidth, Color4F color);
    /// The filled rectangle with corners `origin` and `destination`.
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    /// The outline of a circle, `lineWidth` wide, in `segments` straight pieces (0: by size).
    void drawCircle(Vec2 center, float radius, float lineWidth, Color4F color, int segments = 0);
    /// A filled circle in `segments` pieces (0: by size).
    void drawSolidCircle(Vec2 center, float radius, Color4F color, int segments = 0);
    /// One filled triangle.
    void drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color);
    /// Forgets every shape.
    void clear();

    /// The blend function; default ONE, ONE_MINUS_SRC_ALPHA.
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc blendFunc() const { return blend_; }
    /// Number of triangles held.
    size_t triangleCount() const { return vertices_.size() / 3; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    DrawNode() = default;

private:
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
    void addFan(const std::vector<Vec2>& points, Color4B color);
    static int segmentsFor(float radius);

    std::vector<V3F_C4B_T2F> vertices_; // node space, three per triangle
    std::vector<V3F_C4B_T2F> world_;    // scratch for draw
    BlendFunc blend_ = BlendFunc::premultiplied();
};

} // namespace engine
