#pragma once
// Draws the director's running scene on a graphics context, frame after frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/scene/FrameRenderer.h"

namespace engine {

class GraphicsContext;

/// The director's frame renderer for a window or a headless context. Each frame it maps the
/// design area to the screen as the director's no-border policy says (the visible rectangle
/// fills the drawable, centred), clears, visits the running scene, flushes, presents, and
/// keeps the frame's statistics. Canvases drawn outside the frame use its renderer too.
class SceneRenderer : public FrameRenderer {
public:
    /// Renders on `context` (not owned; it must outlive this).
    explicit SceneRenderer(GraphicsContext& context);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void renderFrame(Scene& scene) override;

    /// The colour the screen is cleared to (black by default).
    void setClearColor(Color4F color) { clearColor_ = color; }
    /// Whether each frame is presented (swapBuffers); on by default.
    void setPresentEnabled(bool present) { present_ = present; }

    /// The renderer every node of this screen draws through.
    Renderer& renderer() { return renderer_; }
    /// Statistics of the last frame drawn.
    const FrameStats& lastFrameStats() const { return renderer_.lastFrameStats(); }
    /// Frames drawn so far.
    uint64_t framesDrawn() const { return frames_; }

    /// Asks for a PNG of the whole screen at `path`, taken when the next frame is drawn (before
    /// it is presented). Several requests may wait.
    void requestScreenshot(const std::string& path);
    /// Number of screenshots asked for and not taken yet.
    size_t pendingScreenshots() const { return pendingShots_.size(); }
    /// Paths of the screenshots written so far, and whether each write succeeded.
    const std::vector<std::pair<std::string, bool>>& screenshots() const { return shots_; }
    /// The screen as it is now (the last frame drawn, until it is presented), top row first.
    Image captureScreen();
    /// Takes the waiting screenshots from the screen as it is now (renderFrame does this before
    /// presenting; call it when no frame will be drawn, as while the director is paused).
    void takePendingScreenshots();

private:
    void hideWhatAnOpaqueSpriteCovers(Scene& scene, const Rect& visible, PixelSize pixels);

    GraphicsContext& context_;
    Renderer renderer_;
    Color4F clearColor_{0, 0, 0, 1};
    bool present_ = true;
    uint64_t frames_ = 0;
    const void* lastOccluder_ = nullptr; ///< the opaque picture the last frame hid under (never read)
    const void* lastBand_ = nullptr;     ///< the last frame's opaque band, hidden under or not (never read)
    Viewport lastBandShown_;             ///< what that band left shown
    std::vector<std::string> pendingShots_;
    std::vector<std::pair<std::string, bool>> shots_;
};

} // namespace engine
