#pragma once
// The vertex layout the renderer sends to GL, and the rectangle of pixels it draws into.
#include "engine/base/Color.h"

namespace engine {

/// One vertex: position (3 floats), colour (4 bytes), texture coordinate (2 floats); 24 bytes.
struct V3F_C4B_T2F {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout is shared with GL");

/// Four vertices in triangle-strip order: bottom-left, bottom-right, top-left, top-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F bl, br, tl, tr;
};

/// A rectangle of pixels, origin at the bottom-left as GL counts.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Viewport&) const = default;
};

/// Whether `inner` lies wholly inside `outer`.
constexpr bool contains(const Viewport& outer, const Viewport& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

/// A run of queued vertices: quads (4 a quad) or separate triangles (3 a triangle).
struct VertexRun {
    bool quads = true;
    uint32_t first = 0, count = 0;
    constexpr bool operator==(const VertexRun&) const = default;
};

} // namespace engine
