#include "engine/platform/SceneRenderer.h"

#include "engine/base/Log.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Mat4.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {

namespace {

// Nodes that draw their children other than as they stand (clipped, into a canvas, faded).
bool drawsChildrenAsTheyStand(const Node& node) {
    return !dynamic_cast<const ClippingNode*>(&node) && !dynamic_cast<const ScrollView*>(&node) &&
           !dynamic_cast<const TransitionScene*>(&node) && !dynamic_cast<const TransitionFade*>(&node);
}

bool drawnUnclipped(const Node& node) {
    for (const Node* p = node.parent(); p; p = p->parent())
        if (!drawsChildrenAsTheyStand(*p)) return false;
    return true;
}

constexpr float kCentreMargin = 1.f / 64;

// Whether columns x0 to x1 and rows y0 to y1 (ends excluded) are a band from one edge across the
// whole screen, and what they leave shown: one rectangle, or nothing when they cover it all.
bool bandLeaves(int x0, int y0, int x1, int y1, int width, int height, Viewport& shown) {
    shown = {};
    const bool acrossWidth = x0 <= 0 && x1 >= width, acrossHeight = y0 <= 0 && y1 >= height;
    if (acrossWidth && acrossHeight) return true;
    if (acrossWidth && y1 >= height && y0 > 0) shown = {0, 0, width, y0};
    else if (acrossWidth && y0 <= 0 && y1 < height) shown = {0, y1, width, height - y1};
    else if (acrossHeight && x1 >= width && x0 > 0) shown = {0, 0, x0, height};
    else if (acrossHeight && x0 <= 0 && x1 < width) shown = {x1, 0, width - x1, height};
    return shown.width > 0 && shown.height > 0;
}

} // namespace

// Finds the last sprite in draw order that paints a band of the screen from one edge across it
// with opaque texels, unclipped, and tells the renderer: whatever is drawn before it needs only
// the rest of the screen. While such a picture covers the whole screen (the curtain of a screen
// change) that is nothing; as it leaves, a growing part. A band that did not cover the whole
// screen in the frame before (or hide in it) is not used: what it covers usually repeats, and the
// renderer's copy of the frame's opening draws it for less.
void SceneRenderer::hideWhatAnOpaqueSpriteCovers(Scene& scene, const Rect& visible, PixelSize pixels) {
    if (!drawsChildrenAsTheyStand(scene) || visible.size.width <= 0 || visible.size.height <= 0) {
        lastOccluder_ = nullptr;
        lastBand_ = nullptr;
        return;
    }
    const float toPixelsX = float(pixels.width) / visible.size.width;
    const float toPixelsY = float(pixels.height) / visible.size.height;
    const Node* occluder = nullptr;
    Viewport shown;
    bool wholeScreen = false;
    scene.forEachInDrawOrder([&](Node& node) {
        if (typeid(node) != typeid(Sprite)) return; // a subclass may draw otherwise
        const Rect world = static_cast<const Sprite&>(node).opaqueWorldRect(node.worldTransform());
        if (world.size.width <= 0 || !drawnUnclipped(node)) return;
        const float px0 = (world.minX() - visible.minX()) * toPixelsX, px1 = (world.maxX() - visible.minX()) * toPixelsX;
        const float py0 = (world.minY() - visible.minY()) * toPixelsY, py1 = (world.maxY() - visible.minY()) * toPixelsY;
        if (!(std::fabs(px0) < 1e7f && std::fabs(px1) < 1e7f && std::fabs(py0) < 1e7f && std::fabs(py1) < 1e7f)) return;
        // Pixels whose centres lie inside by a margin far above the rounding of vertex positions.
        auto first = [](float edge) { return int(std::floor(edge - 0.5f + kCentreMargin)) + 1; };
        auto end = [](float edge) { return int(std::ceil(edge - 0.5f - kCentreMargin)); };
        Viewport beside;
        if (!bandLeaves(first(px0), first(py0), end(px1), end(py1), pixels.width, pixels.height, beside)) return;
        occluder = &node;
        shown = beside;
        wholeScreen = beside.width <= 0;
    });
    const void* last = lastOccluder_;
    lastOccluder_ = nullptr;
    // A band that grows over the screen (a curtain coming down) hides what it has just covered:
    // what is shown of the screen below is drawn, or copied, in that part only.
    const bool growing = occluder && occluder == lastBand_ && shown.width > 0 && !(shown == lastBandShown_) &&
                         contains(lastBandShown_, shown);
    lastBand_ = occluder;
    lastBandShown_ = shown;
    if (!occluder || (!wholeScreen && occluder != last && !growing)) return;
    renderer_.hideUntil(occluder, shown);
    lastOccluder_ = occluder;
}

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
    if (visible.size.empty()) visible = Rect{0, 0, float(pixels.width), float(pixels.height)};
    // The visible part of the design area fills the drawable: that is the no-border mapping
    // without a viewport reaching past the screen's edges.
    const Mat4 projection = Mat4::orthographic(visible.minX(), visible.maxX(), visible.minY(), visible.maxY());
    renderer_.beginFrame({0, 0, pixels.width, pixels.height}, projection, clearColor_);
    hideWhatAnOpaqueSpriteCovers(scene, visible, pixels);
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
