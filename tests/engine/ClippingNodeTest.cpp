/*
 * Draws small trees of clipping nodes into a 16 × 16 offscreen target and checks single pixels
 * read back from it. The helpers build a half-opaque stencil and white content that fills the
 * canvas, so any pixel that stays clear was cut away by clipping. Each render uses a new target
 * but the test's one renderer, which must come back with no stencil level left open.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderTarget.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

// kNone equals the colour the target is cleared to, so it means that nothing was drawn there.
constexpr Color4B kWhite{255, 255, 255, 255}, kNone{0, 0, 0, 0};

class ClippingNodeTest : public testsupport::GlTest {
protected:
    // No main loop runs here to empty the pool, so it is drained by hand after each test.
    void TearDown() override { AutoreleasePool::shared().drain(); }

    // A 16 × 16 sprite whose left half is opaque and right half transparent, at (8, 8).
    Sprite* halfStencil() {
        // Only columns 0 to 7 are written; the others stay transparent.
        Image image(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) image.setPixel(x, y, kWhite);
        RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
        // Nearest sampling keeps the edge between columns 7 and 8 sharp instead of blending the
        // two halves.
        texture->setAliasTexParameters();
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(8, 8);
        return sprite;
    }
    // A clipping node over white content covering the 16 × 16 canvas.
    ClippingNode* clipWhite(Node* stencil) {
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create({255, 255, 255, 255}, 16, 16));
        return clip;
    }
    Image render(Node* node) {
        RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
        EXPECT_FALSE(target->hasStencil()); // made by the first clip, the canvas's contents kept
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        node->visit(renderer_, AffineTransform::identity());
        target->end();
        // Each stencil level opened during the visit must be closed again, or it would clip the
        // next render made with this renderer.
        EXPECT_EQ(renderer_.stencilDepth(), 0);
        // Checked only for a root clip that has a stencil node; a clip without one makes no claim
        // about the buffer.
        if (auto* clip = dynamic_cast<ClippingNode*>(node); clip && clip->stencil()) {
            EXPECT_TRUE(target->hasStencil());
        }
        return target->readPixels();
    }

    Renderer renderer_;
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted) {
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        Color4B left, right;
    };
    const Case cases[] = {
        {"alpha-tested stencil", false, 0.05f, kWhite, kNone},
        {"inverted", true, 0.05f, kNone, kWhite},
        {"threshold 1: the whole stencil quad counts", false, 1, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClippingNode* clip = clipWhite(halfStencil());
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        const Image pixels = render(clip);
        // Both samples lie well away from the edge at x = 8, so rounding there cannot decide the
        // result.
        EXPECT_TRUE(colorNear(pixels.pixel(3, 8), c.left));
        EXPECT_TRUE(colorNear(pixels.pixel(12, 8), c.right));
    }
}

TEST_F(ClippingNodeTest, NestedClipsShowTheIntersectionAndTheStencilFollowsTheNode) {
    DrawNode* bottom = DrawNode::create();
    // Nodes count y upwards and image rows count downwards, so this rectangle from y 0 to 8 fills
    // rows 8 to 15: row 12 is inside it, row 3 is not.
    bottom->drawSolidRect({0, 0}, {16, 8}, {1, 1, 1, 1});
    ClippingNode* outer = ClippingNode::create(bottom);
    ClippingNode* inner = clipWhite(halfStencil());
    // At a threshold of 1 the sprite's transparent half would count as stencil too, and nothing
    // would be cut on the right.
    inner->setAlphaThreshold(0.05f);
    outer->addChild(inner);
    Image pixels = render(outer);
    EXPECT_TRUE(colorNear(pixels.pixel(3, 12), kWhite)); // left and bottom
    EXPECT_TRUE(colorNear(pixels.pixel(3, 3), kNone));   // left, top
    EXPECT_TRUE(colorNear(pixels.pixel(12, 12), kNone)); // right, bottom

    // Moving the clipping node moves stencil and content together.
    ClippingNode* moved = clipWhite(halfStencil());
    moved->setAlphaThreshold(0.05f);
    // The opaque half now covers columns 4 to 11. Column 2 lies outside the node, 6 is inside both
    // stencil and content, and 13 has white content but falls under the stencil's transparent
    // half.
    moved->setPosition(4, 0);
    pixels = render(moved);
    EXPECT_TRUE(colorNear(pixels.pixel(2, 8), kNone));
    EXPECT_TRUE(colorNear(pixels.pixel(6, 8), kWhite));
    EXPECT_TRUE(colorNear(pixels.pixel(13, 8), kNone));
}

TEST_F(ClippingNodeTest, WithoutAStencilNothingShowsUnlessInverted) {
    // A null stencil is an accepted state: it counts as an empty shape, so normal clipping hides
    // everything and inverted clipping hides nothing.
    ClippingNode* clip = clipWhite(nullptr);
    EXPECT_TRUE(colorNear(render(clip).pixel(8, 8), kNone));
    clip->setInverted(true);
    EXPECT_TRUE(colorNear(render(clip).pixel(8, 8), kWhite));
}

} // namespace
