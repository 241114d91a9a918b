#pragma once
// A desktop window with a GL ES 2.0 context, and its input turned into platform events.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GraphicsContext.h"
#include "engine/platform/PlatformEvent.h"

namespace engine {

/// An SDL2 window with a GL ES 2.0 context (8-bit stencil, vsync on).
class SdlWindow final : public GraphicsContext {
public:
    /// Opens a window of `width` × `height` window units titled `title` and makes its context
    /// current. Returns null (with a log line) when SDL or the GL context fails.
    static std::unique_ptr<SdlWindow> create(const std::string& title, int width, int height);
    ~SdlWindow() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    PixelSize drawableSize() const override;
    bool hasStencil() const override { return stencilBits_ > 0; }

    /// Takes every pending SDL event and returns the ones the engine cares about, in order.
    /// The mouse is touch 0; positions are drawable pixels, y down.
    std::vector<PlatformEvent> pollEvents();
    /// Starts delivering typed text (TextInput, TextBackspace) instead of the back key on Backspace.
    void startTextInput();
    /// Stops delivering typed text.
    void stopTextInput();

private:
    SdlWindow() = default;
    void translate(const void* sdlEvent, std::vector<PlatformEvent>& out);
    void pushTouch(std::vector<PlatformEvent>& out, PlatformEventType type, float x, float y);
    void setBackground(bool background, std::vector<PlatformEvent>& out);
    void toPixels(int windowX, int windowY, float& x, float& y) const;

    void* window_ = nullptr;
    void* context_ = nullptr;
    int stencilBits_ = 0;
    bool mouseDown_ = false;
    float lastTouchX_ = 0, lastTouchY_ = 0;
    bool inBackground_ = false;
    bool textInput_ = false;
};

} // namespace engine
