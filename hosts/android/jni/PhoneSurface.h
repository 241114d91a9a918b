#pragma once
// The phone's GL view as the engine's graphics context: the view makes its context current on
// its rendering thread and presents each frame itself once the frame call returns.
#include "engine/platform/GraphicsContext.h"

namespace android_host {

/// The surface of the phone's GL view (default framebuffer 0).
class PhoneSurface final : public engine::GraphicsContext {
public:
    /// Reads the surface's stencil depth and size from the context current on this thread.
    PhoneSurface();

    bool makeCurrent() override;
    void swapBuffers() override {} // the view presents after the frame call returns
    engine::PixelSize drawableSize() const override { return size_; }
    bool hasStencil() const override { return stencilBits_ > 0; }

    /// The view's new size in pixels (surface changed).
    void setSize(engine::PixelSize size) { size_ = size; }

private:
    engine::PixelSize size_;
    int stencilBits_ = 0;
};

} // namespace android_host
