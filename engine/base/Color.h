#pragma once
// Colours: three bytes for tints, four bytes for clear colours and vertices, four floats for GL.
#include <cstdint>

namespace engine {

/// An RGB colour of three bytes, used for tints.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

/// An RGBA colour of four bytes.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// An RGBA colour of four floats from 0 to 1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    static constexpr Color4F from(Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    static constexpr Color4F from(Color3B c, uint8_t alpha = 255) { return from(Color4B{c.r, c.g, c.b, alpha}); }
};

namespace colors {
inline constexpr Color3B white{255, 255, 255};
inline constexpr Color3B black{0, 0, 0};
} // namespace colors

/// A blend function: source and destination factors with GL's numbers (GL_ONE is 1,
/// GL_SRC_ALPHA 0x0302, GL_ONE_MINUS_SRC_ALPHA 0x0303, GL_DST_ALPHA 0x0304, ...).
struct BlendFunc {
    uint32_t src = 1;
    uint32_t dst = 0x0303;
    constexpr bool operator==(const BlendFunc&) const = default;

    /// Premultiplied alpha: ONE, ONE_MINUS_SRC_ALPHA. Every texture is loaded premultiplied.
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    /// Straight alpha: SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
    static constexpr BlendFunc straight() { return {0x0302, 0x0303}; }
    /// Replace what is below: ONE, ZERO.
    static constexpr BlendFunc opaque() { return {1, 0}; }
    /// Add to what is below: ONE, ONE.
    static constexpr BlendFunc additive() { return {1, 1}; }
};

} // namespace engine
