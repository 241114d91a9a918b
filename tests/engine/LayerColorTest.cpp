/*
 * Draws plain coloured layers into a 16 x 16 off-screen target and checks which pixels they cover
 * and how they blend. The fixture owns the renderer and the target, and render() takes one node
 * through a complete clear, draw and read-back. Layer positions count from the bottom while image
 * rows count from the top, so row = 15 - y throughout.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

class LayerColorTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The Director is shared by the whole process. Resetting it before and after each test
        // keeps the frame size and design resolution set by one test from reaching the next.
        Director::instance().reset();
        target_ = RenderTarget::create(16, 16);
    }
    void TearDown() override {
        // Draining waits until the test body is over, since the tests go on using the plain
        // pointers they got from create().
        AutoreleasePool::shared().drain();
        Director::instance().reset();
    }

    // The node is visited with the identity transform, so only its own position moves it. The
    // default clear is fully transparent, which lets alpha 0 stand for a pixel that was not drawn.
    // Pixels are read only after end() has closed the pass.
    Image render(Node* node, Color4F clear = {0, 0, 0, 0}) {
        target_->beginWithClear(renderer_, clear);
        node->visit(renderer_, AffineTransform::identity());
        target_->end();
        return target_->readPixels();
    }

    Renderer renderer_;
    RefPtr<RenderTarget> target_;
};

TEST_F(LayerColorTest, FillsItsRectangleFromItsBottomLeftCorner) {
    LayerColor* layer = LayerColor::create({0, 0, 255, 255}, 8, 4);
    layer->setPosition(4, 2);
    const Image pixels = render(layer);
    // The layer covers x 4 to 11 and y 2 to 5, which are rows 13 up to 10. The two opposite
    // corners must be filled and the neighbours just outside must not.
    EXPECT_TRUE(colorNear(pixels.pixel(4, 13), {0, 0, 255, 255}));  // canvas rows count from the top
    EXPECT_TRUE(colorNear(pixels.pixel(11, 10), {0, 0, 255, 255}));
    EXPECT_EQ(pixels.pixel(3, 13).a, 0);
    EXPECT_EQ(pixels.pixel(4, 9).a, 0);  // above the top edge
    EXPECT_EQ(pixels.pixel(12, 13).a, 0);
}

// A fill rectangle reaches past the content (a pop-up's veil on a screen taller than the design)
// while the content size stays; an empty one goes back to the content.
TEST_F(LayerColorTest, AFillRectangleIsFilledInsteadOfTheContent) {
    LayerColor* layer = LayerColor::create({0, 0, 255, 255}, 8, 4);
    layer->setPosition(4, 4);
    layer->setFillRect({-2, -3, 12, 10}); // layer points: x 2..14, y 1..11 on the canvas
    const Image pixels = render(layer);
    EXPECT_EQ(layer->contentSize(), (Size{8, 4}));
    EXPECT_TRUE(colorNear(pixels.pixel(2, 14), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(13, 5), {0, 0, 255, 255}));
    EXPECT_EQ(pixels.pixel(1, 14).a, 0);
    EXPECT_EQ(pixels.pixel(8, 4).a, 0); // above its top edge
    layer->setFillRect({});
    // After the reset the getter reports the content's rectangle, not the empty one that was
    // passed in.
    EXPECT_EQ(layer->fillRect(), (Rect{0, 0, 8, 4}));
}

TEST_F(LayerColorTest, OpacityAndBlendFunctionCompose) {
    struct Case {
        const char* name;
        Color4B color;
        BlendFunc blend;
        Color4B expected; // over opaque black
    };
    // Half-opaque white is multiplied by its opacity before premultiplied blending, giving 128
    // over black, and alpha adds up to 128 + 127 = 255. Straight blending multiplies the source
    // alpha by itself as well: 128 * 128 / 255 is 64, and 64 + 127 = 191.
    const Case cases[] = {
        {"half-opaque white, premultiplied", {255, 255, 255, 128}, BlendFunc::premultiplied(), {128, 128, 128, 255}},
        {"half-opaque white, straight (alpha too is blended)", {255, 255, 255, 128}, BlendFunc::straight(), {128, 128, 128, 191}},
        {"additive red", {255, 0, 0, 255}, BlendFunc::additive(), {255, 0, 0, 255}},
        {"transparent draws nothing", {255, 255, 255, 0}, BlendFunc::premultiplied(), {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerColor* layer = LayerColor::create(c.color, 16, 16);
        layer->setBlendFunc(c.blend);
        EXPECT_TRUE(colorNear(render(layer, {0, 0, 0, 1}).pixel(8, 8), c.expected, 2));
    }
}

TEST_F(LayerColorTest, DefaultsToTheDesignSize) {
    // Frame and design sizes differ on purpose, so the check below can tell which of them the
    // layer took.
    Director::instance().setFrameSize({720, 1280});
    Director::instance().setDesignResolution({768, 1152});
    LayerColor* layer = LayerColor::create({1, 2, 3, 255});
    EXPECT_EQ(layer->contentSize(), (Size{768, 1152}));
    EXPECT_EQ(layer->color(), (Color3B{1, 2, 3}));
    layer->changeWidth(10);
    EXPECT_EQ(layer->contentSize(), (Size{10, 1152}));
}

} // namespace
