#pragma once
// An off-screen GL ES 2.0 context on EGL: needs no display server and no GPU.
#include <memory>

#include "engine/platform/GraphicsContext.h"

namespace engine {

/// A headless context on Mesa's software renderer. It prefers the surfaceless platform with a
/// framebuffer object of the requested size (RGBA8, depth 24, stencil 8) as the default target,
/// and falls back to a pbuffer on the default display.
class HeadlessContext final : public GraphicsContext {
public:
    /// Creates and makes current a context whose default target is `width` × `height` pixels.
    /// Returns null (with a log line) when no EGL display or GLES 2.0 context is available.
    static std::unique_ptr<HeadlessContext> create(int width, int height);
    ~HeadlessContext() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    PixelSize drawableSize() const override { return size_; }
    bool hasStencil() const override { return stencilBits_ > 0; }
    unsigned defaultFramebuffer() const override { return framebuffer_; }

    /// True when the surfaceless platform is in use (false: pbuffer fallback).
    bool isSurfaceless() const { return surfaceless_; }

private:
    HeadlessContext() = default;
    bool initSurfaceless(int width, int height);
    bool initPbuffer(int width, int height);
    bool createFramebuffer(int width, int height);
    void destroy();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    int stencilBits_ = 0;
    bool surfaceless_ = false;
    PixelSize size_;
};

} // namespace engine
