#pragma once
// The surface the engine draws into: a window's GL context or an off-screen one.

namespace engine {

/// A drawable size in pixels.
struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

/// An OpenGL ES 2.0 context with its default drawing target.
class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;

    /// Makes this context current on the calling thread and binds its default framebuffer.
    virtual bool makeCurrent() = 0;
    /// Shows what was drawn (a buffer swap for a window; a flush off-screen).
    virtual void swapBuffers() = 0;
    /// The size of the default framebuffer in pixels.
    virtual PixelSize drawableSize() const = 0;
    /// True when the default framebuffer has a stencil buffer (clipping needs one).
    virtual bool hasStencil() const = 0;
    /// The GL name of the default framebuffer (0 for a window).
    virtual unsigned defaultFramebuffer() const { return 0; }
};

} // namespace engine
