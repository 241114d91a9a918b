#pragma once
// A 4 × 4 matrix for GL: column-major, as glUniformMatrix4fv expects without transposing.
#include <array>

#include "engine/base/Geometry.h"

namespace engine {

/// A column-major 4 × 4 matrix: element (row r, column c) is m[c * 4 + r].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// The identity matrix.
    static Mat4 identity() { return {}; }
    /// An orthographic projection mapping [left, right] × [bottom, top] × [near, far] to the unit cube.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ = -1024,
                             float farZ = 1024);
    /// The 2D affine transform as a 3D matrix acting on x and y.
    static Mat4 fromAffine(const AffineTransform& t);

    /// This matrix times `o` (applies `o` first).
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;
    /// Transforms the point (x, y, z, 1) and returns x and y (no perspective divide: 2D only).
    Vec2 transformPoint(Vec2 p, float z = 0) const;
    /// The values in GL's order.
    const float* data() const { return m.data(); }
};

} // namespace engine
