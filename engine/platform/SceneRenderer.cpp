/*
 * Draws a scene through one renderer: it makes the context current, maps the director's visible
 * rectangle onto the whole drawable, visits the node tree and ends the frame. Screenshot requests
 * wait in a queue that is emptied after the frame ends and before the buffers swap, while the
 * pixels can still be read. RenderTexture is handed the same renderer at construction.
 */
#include "engine/platform/SceneRenderer.h"

#include "engine/base/Log.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Mat4.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneRenderer::SceneRenderer(GraphicsContext& context) : context_(context) {
    RenderTexture::setSharedRenderer(&renderer_);
}

SceneRenderer::~SceneRenderer() {
    // A SceneRenderer built later may have put its own renderer here, which must then stay.
    if (&RenderTexture::renderer() == &renderer_) RenderTexture::setSharedRenderer(nullptr);
}

void SceneRenderer::renderFrame(Scene& scene) {
    context_.makeCurrent();
    const PixelSize pixels = context_.drawableSize();
    const Director& director = Director::instance();
    Rect visible = director.visibleRect();
    // An empty rectangle has no extent to project, so one unit becomes one pixel.
    if (visible.size.empty()) visible = Rect{0, 0, float(pixels.width), float(pixels.height)};
    // The visible part of the design area fills the drawable: that is the no-border mapping
    // without a viewport reaching past the screen's edges.
    const Mat4 projection = Mat4::orthographic(visible.minX(), visible.maxX(), visible.minY(), visible.maxY());
    renderer_.beginFrame({0, 0, pixels.width, pixels.height}, projection, clearColor_);
    scene.visit(renderer_, AffineTransform::identity());
    renderer_.endFrame();
    ++frames_;
    takePendingScreenshots();
    if (present_) context_.swapBuffers();
}

void SceneRenderer::requestScreenshot(const std::string& path) { pendingShots_.push_back(path); }

Image SceneRenderer::captureScreen() {
    renderer_.flush();
    const PixelSize pixels = context_.drawableSize();
    return renderer_.readFramebuffer({0, 0, pixels.width, pixels.height}, true);
}

void SceneRenderer::takePendingScreenshots() {
    if (pendingShots_.empty()) return;
    // One capture and one encoding serve every waiting path; an empty encoding records them all as
    // failed.
    const Image screen = captureScreen();
    const std::vector<uint8_t> png = screen.encodePng();
    for (const std::string& path : pendingShots_) {
        const bool ok = !png.empty() && writeFileAtomically(path, png.data(), png.size());
        if (!ok) log("SceneRenderer: cannot write the screenshot %s", path.c_str());
        shots_.emplace_back(path, ok);
    }
    pendingShots_.clear();
}

} // namespace engine
