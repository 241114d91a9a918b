#pragma once
// A layer filled with one colour.
#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class Renderer;

/// A layer that fills its content rectangle with its colour and opacity. Position places the
/// bottom-left corner, as for every layer.
class LayerColor : public Layer {
public:
    /// A layer of `color` (its alpha is the opacity) covering the design size.
    static LayerColor* create(Color4B color);
    /// A layer of `color` of `width` × `height` points.
    static LayerColor* create(Color4B color, float width, float height);
    /// A transparent black layer covering the design size.
    static LayerColor* create();

    /// See create.
    bool initWithColor(Color4B color, float width, float height);
    bool init() override;

    /// The blend function; default ONE, ONE_MINUS_SRC_ALPHA. With a source factor of SRC_ALPHA
    /// the vertex colours are given straight, otherwise premultiplied.
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc blendFunc() const { return blend_; }

    /// Changes the width, keeping the height.
    void changeWidth(float width) { setContentSize({width, contentSize().height}); }
    /// Changes the height, keeping the width.
    void changeHeight(float height) { setContentSize({contentSize().width, height}); }

    /// The rectangle filled, in the layer's own points: the content rectangle while none is set
    /// (an empty rectangle goes back to that). A pop-up keeps the design size as its content and
    /// veils a screen that shows past the design's edges with it.
    void setFillRect(const Rect& rect) { fillRect_ = rect; }
    Rect fillRect() const;

    /// Queues the two triangles of the rectangle with the position-colour program.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;

private:
    BlendFunc blend_ = BlendFunc::premultiplied();
    Rect fillRect_;
};

} // namespace engine
