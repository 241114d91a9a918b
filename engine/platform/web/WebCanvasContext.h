#pragma once
// The browser's drawing surface: a WebGL 1 context (OpenGL ES 2.0) on the page's canvas.
#include <memory>
#include <string>

#include "engine/platform/GraphicsContext.h"

namespace engine {

/// A WebGL 1 context on the page's canvas. The canvas's backing store is its CSS size times the
/// device pixel ratio (the screen's own resolution), or times a smaller scale the host sets;
/// the browser scales the canvas up to its CSS size then.
class WebCanvasContext : public GraphicsContext {
public:
    /// A context on the canvas matched by `selector` ("#canvas"), with a stencil buffer; null
    /// (after a log line) when the browser has no WebGL.
    static std::unique_ptr<WebCanvasContext> create(const std::string& selector);
    ~WebCanvasContext() override;

    bool makeCurrent() override;
    /// The browser shows the frame when the frame callback returns: nothing to do.
    void swapBuffers() override {}
    PixelSize drawableSize() const override;
    bool hasStencil() const override { return stencil_; }

    /// Sizes the backing store to the canvas's CSS size times the pixel scale; true when the
    /// drawable size changed.
    bool fitToPage();
    /// Backing-store pixels per CSS pixel; 0 (the default) means the device pixel ratio.
    void setPixelScale(double scale) { pixelScale_ = scale; }
    /// The browser's device pixels per CSS pixel.
    static double devicePixelRatio();
    /// Device pixels per CSS pixel of the canvas (for turning event positions into pixels).
    double pixelRatio() const;

private:
    WebCanvasContext() = default;

    std::string selector_;
    int handle_ = 0;
    double pixelScale_ = 0;
    bool stencil_ = false;
};

} // namespace engine
