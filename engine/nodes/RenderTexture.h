#pragma once
// A canvas node: draw nodes into a texture, show it, read it back, save it.
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;

/// A node owning a canvas of width × height pixels. Between `begin` and `end` nodes drawn with
/// `node->visit(RenderTexture::renderer(), AffineTransform::identity())` land in the canvas in
/// its own coordinates (0..width × 0..height, origin bottom-left). That works anywhere, also
/// from a touch handler outside the frame's drawing: the canvas draws through the shared
/// renderer (the one the screen uses, see `setSharedRenderer`).
///
/// The node shows the canvas through `sprite()`, a sprite on the canvas texture flipped
/// vertically (GL stores the rows bottom-up), centred on the node's content: the node's
/// content size is the canvas size and its anchor the centre.
class RenderTexture : public Node {
public:
    /// A canvas of `width` × `height` pixels, transparent. Null (with a log line) on a bad size.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    /// See create.
    bool initWithSize(int width, int height);

    /// Starts drawing into the canvas.
    void begin();
    /// `begin`, then clears to (r, g, b, a), straight alpha from 0 to 1.
    void beginWithClear(float r, float g, float b, float a);
    /// `beginWithClear` for the part `pixels` (origin bottom-left) alone: until `end` nothing drawn
    /// reaches the rest of the canvas, which keeps its pixels.
    void beginWithClearInside(float r, float g, float b, float a, const Viewport& pixels);
    /// Sends what was drawn and returns to the previous target.
    void end();
    /// Clears the canvas to (r, g, b, a); inside or outside begin/end.
    void clear(float r, float g, float b, float a);
    /// True between begin and end.
    bool isDrawing() const { return target_ && target_->isDrawing(); }

    /// The sprite that shows the canvas (flipped vertically).
    Sprite* sprite() const { return sprite_.get(); }
    /// The canvas.
    RenderTarget* renderTarget() const { return target_.get(); }
    Texture2D* texture() const { return target_ ? target_->texture() : nullptr; }

    /// The canvas's pixels, top row first as a picture shows them, premultiplied.
    Image newImage();
    /// Writes the canvas as `fileName` (a plain file name, no folders) into the writable folder,
    /// atomically. PNG keeps the alpha; JPEG composes over black. False (with a log line) for a
    /// name that is not a plain file name, or when encoding or writing fails.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::Png);
    /// The full path `saveToFile(fileName)` writes to ("" for a refused name).
    static std::string savePathFor(const std::string& fileName);

    /// Draws the canvas sprite.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// Makes `renderer` the renderer canvases draw through (the host's screen renderer sets
    /// itself); null restores a renderer of the canvases' own.
    static void setSharedRenderer(Renderer* renderer);
    /// The renderer canvases draw through.
    static Renderer& renderer();

protected:
    RenderTexture() = default;

private:
    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
};

} // namespace engine
