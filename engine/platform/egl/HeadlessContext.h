#pragma once
// An off-screen GL ES 2.0 context on EGL: needs no display server and no GPU.
#include <deque>
#include <memory>

#include "engine/platform/GraphicsContext.h"

namespace engine {

/// A headless context on Mesa's software renderer. It prefers the surfaceless platform with a
/// framebuffer object of the requested size (RGBA8, depth 24, stencil 8) as the default target,
/// and falls back to a pbuffer on the default display.
///
/// Like a double-buffered swap chain, it lets at most kFramesInFlight presented frames wait for
/// the rasterizer: presenting one more waits until the oldest is drawn. Without that bound the
/// software driver queues dozens of frames and one later frame waits for all of them. One, not
/// two: a frame that copies the screen (the frame copy) waits for every frame still in flight.
class HeadlessContext final : public GraphicsContext {
public:
    /// Creates and makes current a context whose default target is `width` × `height` pixels.
    /// Returns null (with a log line) when no EGL display or GLES 2.0 context is available.
    static std::unique_ptr<HeadlessContext> create(int width, int height);
    ~HeadlessContext() override;

    /// Presented frames the rasterizer may still be drawing when `swapBuffers` returns: the one
    /// just presented, drawn while the next is built.
    static constexpr size_t kFramesInFlight = 1;

    bool makeCurrent() override;
    /// Presents the frame (a flush on the surfaceless platform), then waits while more than
    /// kFramesInFlight presented frames are not drawn yet.
    void swapBuffers() override;
    PixelSize drawableSize() const override { return size_; }
    bool hasStencil() const override { return stencilBits_ > 0; }
    unsigned defaultFramebuffer() const override { return framebuffer_; }

    /// Presented frames whose drawing has not been waited for (at most kFramesInFlight).
    size_t framesInFlight() const { return frameFences_.size(); }
    /// False where the display has no fences (EGL_KHR_fence_sync): then presenting never waits.
    bool boundsFramesInFlight() const { return createFence_ != nullptr; }

    /// True when the surfaceless platform is in use (false: pbuffer fallback).
    bool isSurfaceless() const { return surfaceless_; }

private:
    HeadlessContext() = default;
    bool initSurfaceless(int width, int height);
    bool initPbuffer(int width, int height);
    bool createFramebuffer(int width, int height);
    void destroy();
    void loadFenceFunctions();
    void fenceFrame();
    void dropFences();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    int stencilBits_ = 0;
    bool surfaceless_ = false;
    PixelSize size_;
    // EGL_KHR_fence_sync's create, wait and destroy (null without the extension), and the
    // fence (EGLSyncKHR) of each presented frame not yet waited for.
    void* createFence_ = nullptr;
    void* waitFence_ = nullptr;
    void* destroyFence_ = nullptr;
    std::deque<void*> frameFences_;
};

} // namespace engine
