/*
 * Wraps an off-screen render target in a node and shows its texture through a flipped sprite.
 * Drawing is bracketed by one of the begin methods and end, and goes through a single renderer
 * that the canvases share. Reading back and saving build on each other: saving checks the name,
 * takes the pixels, encodes them and hands the bytes to the atomic file writer.
 */
#include "engine/nodes/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Borrowed, not owned: whoever sets it must reset it to null before that renderer is destroyed.
Renderer* sharedRenderer = nullptr;

Renderer& ownRenderer() {
    static Renderer* renderer = new Renderer; // lives as long as the GL context of the process
    return *renderer;
}

} // namespace

void RenderTexture::setSharedRenderer(Renderer* renderer) { sharedRenderer = renderer; }

Renderer& RenderTexture::renderer() { return sharedRenderer ? *sharedRenderer : ownRenderer(); }

RenderTexture* RenderTexture::create(int width, int height) {
    return createWith(new RenderTexture, [&](RenderTexture* node) { return node->initWithSize(width, height); });
}

RenderTexture::~RenderTexture() {
    // A canvas released between begin and end must still close its target, or drawing would not
    // return to the previous one.
    if (isDrawing()) target_->end();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!init()) return false;
    RenderTarget* target = RenderTarget::create(width, height);
    if (!target) return false;
    target_ = target;
    sprite_ = Sprite::createWithTexture(target->texture());
    if (!sprite_) return false;
    sprite_->setFlipY(true);
    // The sprite's anchor is its centre, so on a 200 × 100 canvas it sits at (100, 50) and covers
    // exactly the node's content.
    sprite_->setPosition(float(width) / 2, float(height) / 2);
    setContentSize({float(width), float(height)});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void RenderTexture::begin() {
    if (!target_) return;
    // Begins do not nest. A second one is logged and ignored, so the first end closes the drawing
    // and a further end does nothing.
    if (isDrawing()) {
        log("RenderTexture: begin while already drawing");
        return;
    }
    target_->begin(renderer());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!target_) return;
    if (isDrawing()) {
        log("RenderTexture: begin while already drawing");
        return;
    }
    target_->beginWithClear(renderer(), Color4F{r, g, b, a});
}

void RenderTexture::beginWithClearInside(float r, float g, float b, float a, const Viewport& pixels) {
    if (!target_) return;
    if (isDrawing()) {
        log("RenderTexture: begin while already drawing");
        return;
    }
    target_->beginWithClearInside(renderer(), Color4F{r, g, b, a}, pixels);
}

void RenderTexture::end() {
    if (!isDrawing()) return;
    target_->end();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (target_) target_->clear(renderer(), Color4F{r, g, b, a});
}

Image RenderTexture::newImage() {
    if (!target_) return Image();
    // Triangles still queued in the renderer are not in the canvas yet; without the flush the
    // picture would lack them.
    if (isDrawing()) renderer().flush();
    return target_->readPixels();
}

std::string RenderTexture::savePathFor(const std::string& fileName) {
    if (!FileUtils::isPlainFileName(fileName)) return "";
    return FileUtils::instance().writablePath() + fileName;
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
    const std::string path = savePathFor(fileName);
    // The name is checked before the pixels are read, so a refused name costs no read-back.
    if (path.empty()) {
        log("RenderTexture: refusing to save under '%s': not a plain file name", fileName.c_str());
        return false;
    }
    const Image image = newImage();
    if (image.empty()) {
        log("RenderTexture: nothing to save as '%s'", fileName.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = format == ImageFormat::Jpeg ? image.encodeJpeg(90) : image.encodePng();
    if (bytes.empty()) {
        log("RenderTexture: cannot encode '%s'", fileName.c_str());
        return false;
    }
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The sprite is not added as a child, so it is visited here with this node's transform as its
    // parent's.
    if (sprite_) sprite_->visit(renderer, nodeToWorld);
}

} // namespace engine
