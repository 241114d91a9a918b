#pragma once
// Off-screen canvases: draw nodes into a texture, read the pixels back.
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

namespace engine {

class Renderer;

/// A canvas of width × height pixels: an RGBA8 texture (premultiplied), and a depth-24 /
/// stencil-8 buffer from the first clip drawn into it on (most canvases never clip, and the
/// buffer would double their memory). Between `begin` and `end` everything drawn lands in the
/// canvas, in the canvas's own coordinates (0..width × 0..height points, origin bottom-left).
/// Canvases nest. Its texels take memory from the first drawing into it on (until then the
/// texture shows clear as it is), and give it back when a drawing leaves it all clear.
///
/// The texture stores row 0 at the bottom (as GL does): a sprite showing it must flip it
/// vertically to show it the right way up.
class RenderTarget : public Ref {
public:
    /// A canvas of `width` × `height` pixels, cleared to transparent. Null (with a log line)
    /// when the size is invalid or GL cannot make it.
    static RenderTarget* create(int width, int height);
    ~RenderTarget() override;

    /// See create.
    bool initWithSize(int width, int height);

    /// Starts drawing into the canvas through `renderer` (flushing what was queued before).
    void begin(Renderer& renderer);
    /// `begin`, then clears the canvas to `color` (straight alpha, 0 to 1).
    void beginWithClear(Renderer& renderer, Color4F color);
    /// `beginWithClear` with a colour of four bytes.
    void beginWithClear(Renderer& renderer, Color4B color) { beginWithClear(renderer, Color4F::from(color)); }
    /// `begin`, then nothing drawn reaches the canvas outside `pixels` (origin bottom-left) until
    /// `end`, and that part alone is cleared to `color`: the rest keeps its pixels.
    void beginWithClearInside(Renderer& renderer, Color4F color, const Viewport& pixels);
    /// Clears the canvas (colour, depth and stencil) to `color`. Inside begin/end it clears at
    /// once, after what was drawn so far; outside it begins and ends around the clear.
    void clear(Renderer& renderer, Color4F color);
    /// Sends what was drawn and returns to the previous target and projection.
    void end();
    /// True between begin and end.
    bool isDrawing() const { return renderer_ != nullptr; }

    /// Gives the canvas its stencil buffer, cleared, if it has none yet (the renderer asks as a
    /// clip begins in it). False, with a log line, when GL cannot make it.
    bool attachStencil();
    /// True once the canvas has a stencil buffer.
    bool hasStencil() const { return depthStencil_ != 0; }

    /// The canvas's pixels, top row first (as a picture file stores them), premultiplied.
    Image readPixels() const;

    /// The texture that holds the canvas.
    Texture2D* texture() const { return texture_.get(); }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

private:
    RenderTarget() = default;
    bool makeFramebuffer();
    void giveBackClearTexels();

    RefPtr<Texture2D> texture_;
    unsigned framebuffer_ = 0;
    unsigned depthStencil_ = 0;
    int width_ = 0, height_ = 0;
    Renderer* renderer_ = nullptr;
};

} // namespace engine
