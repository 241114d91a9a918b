/*
 * Draws quads and triangles through the Renderer into small off-screen targets and checks
 * blending, batching, stencil clips, nested targets and projections, by pixels read back or by the
 * draw call count. Drawing coordinates grow upwards while row 0 of an image read back is the top,
 * so in a target of height h a pixel drawn at y appears in row h - 1 - y. Calls come in pairs that
 * must balance: begin and end of a target, of a frame and of a clip, push and pop of a projection.
 * Since quads are batched, counts are read after a flush or after end().
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

constexpr uint32_t kZero = GL_ZERO, kOne = GL_ONE, kOneMinusSrcAlpha = GL_ONE_MINUS_SRC_ALPHA,
                   kDstAlpha = GL_DST_ALPHA;

class Render : public testsupport::GlTest {
protected:
    // Looked up in the cache at each call, so no program pointer is kept in the fixture.
    GLProgram* sprite() { return ProgramCache::instance().program(programkeys::positionTextureColor); }
    GLProgram* colorOnly() { return ProgramCache::instance().program(programkeys::positionColor); }

    // A texture whose left half is opaque white and right half transparent.
    RefPtr<Texture2D> halfTexture() {
        // Just the columns 0 to 3 are written; the right half relies on a new image starting out
        // transparent.
        Image image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) image.setPixel(x, y, {255, 255, 255, 255});
        RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
        texture->setAliasTexParameters();
        return texture;
    }

    Renderer renderer_;
};

// One blend function with its expected results. A channel becomes source times the first factor
// plus target times the second, clamped to 255.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B source;          // premultiplied, as textures are
    Color4B onOpaque;        // result over the opaque red half
    Color4B onTransparent;   // result over the transparent half
};

TEST_F(Render, BlendFunctionsComposeAsMaskingExpects) {
    // In the first row the source alpha is 128, so the red target keeps 255 - 128 = 127 and alpha
    // adds up to 128 + 127 = 255. Where destination alpha is the source factor, a transparent
    // target multiplies the source by 0 and nothing appears. In the additive row alpha would reach
    // 355 and is clamped to 255.
    const BlendCase cases[] = {
        {"over (one, one minus source alpha)", {kOne, kOneMinusSrcAlpha}, {0, 128, 0, 128}, {127, 128, 0, 255}, {0, 128, 0, 128}},
        {"masked (destination alpha, zero) keeps the source only where the target is opaque", {kDstAlpha, kZero},
         {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}},
        {"over clip (destination alpha, one minus source alpha)", {kDstAlpha, kOneMinusSrcAlpha}, {0, 255, 0, 255},
         {0, 255, 0, 255}, {0, 0, 0, 0}},
        {"erase (zero, one minus source alpha)", {kZero, kOneMinusSrcAlpha}, {0, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"half erase", {kZero, kOneMinusSrcAlpha}, {0, 0, 0, 128}, {127, 0, 0, 127}, {0, 0, 0, 0}},
        {"additive", BlendFunc::additive(), {0, 100, 0, 100}, {255, 100, 0, 255}, {0, 100, 0, 100}},
    };
    RefPtr<RenderTarget> target = RenderTarget::create(8, 4);
    auto red = solidTexture({255, 0, 0, 255});
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A single texel stretched over the whole quad, so the source colour is the same at each
        // pixel.
        RefPtr<Texture2D> source = Texture2D::createWithData(&c.source, TexturePixelFormat::RGBA8888, 1, 1, true);
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        // Red covers x 0 to 4 and leaves the rest transparent, while the source quad covers all 8
        // columns. One draw therefore gives both results, sampled at x 1 and x 6.
        renderer_.drawQuad(quad({0, 0, 4, 4}), red.get(), sprite(), BlendFunc::premultiplied());
        renderer_.drawQuad(quad({0, 0, 8, 4}), source.get(), sprite(), c.blend);
        target->end();
        const Image pixels = target->readPixels();
        EXPECT_TRUE(colorNear(pixels.pixel(1, 1), c.onOpaque, 2));
        // The tolerance of 2 leaves room for rounding in the blend arithmetic.
        EXPECT_TRUE(colorNear(pixels.pixel(6, 1), c.onTransparent, 2));
    }
}

TEST_F(Render, SameTextureProgramAndBlendMakeOneDrawCall) {
    auto a = solidTexture({255, 0, 0, 255});
    auto b = solidTexture({0, 0, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(100, 10);
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    // Counts are compared with this starting value, so calls made earlier, such as by the clear,
    // do not matter.
    const unsigned start = renderer_.frameStats().drawCalls;
    for (int i = 0; i < 100; ++i) renderer_.drawQuad(quad({float(i), 0, 1, 5}), a.get(), sprite(), BlendFunc::premultiplied());
    renderer_.flush();
    // A hundred quads with the same texture, program and blend end up in one call. The flush is
    // needed because a batch still waiting is not counted.
    EXPECT_EQ(renderer_.frameStats().drawCalls, start + 1);

    for (int i = 0; i < 10; ++i)
        renderer_.drawQuad(quad({float(i * 10), 5, 10, 5}), i % 2 ? a.get() : b.get(), sprite(), BlendFunc::premultiplied());
    renderer_.flush();
    // The textures alternate, so none of the ten quads can join the one before it: 1 + 10 = 11.
    EXPECT_EQ(renderer_.frameStats().drawCalls, start + 11);

    // A change of blend or of program also starts a new call; triangles join a matching run.
    renderer_.drawQuad(quad({0, 0, 1, 1}), a.get(), sprite(), BlendFunc::premultiplied());
    // Differs from the quad before it in blend alone, and the next one in program alone, so each
    // opens a new call.
    renderer_.drawQuad(quad({1, 0, 1, 1}), a.get(), sprite(), BlendFunc::straight());
    renderer_.drawQuad(quad({2, 0, 1, 1}), a.get(), colorOnly(), BlendFunc::straight());
    const V3F_C4B_T2F_Quad q = quad({3, 0, 1, 1}, {0, 255, 0, 255});
    // Two triangles that share the diagonal from top left to bottom right, together covering the
    // same square as the quad.
    const V3F_C4B_T2F triangles[] = {q.bl, q.br, q.tl, q.tr, q.tl, q.br};
    renderer_.drawTriangles(triangles, 6, a.get(), colorOnly(), BlendFunc::straight());
    renderer_.flush();
    // Three more calls, 11 + 3 = 14: the plain quad, the one with another blend, and the one with
    // another program, which the six triangle vertices join.
    EXPECT_EQ(renderer_.frameStats().drawCalls, start + 14);
    target->end();

    const Image pixels = target->readPixels();
    // The first run fills y 0 to 5, which is rows 5 to 9 when read back; the alternating quads
    // fill rows 0 to 4.
    EXPECT_TRUE(colorNear(pixels.pixel(50, 7), {255, 0, 0, 255}));  // quads of the first run
    EXPECT_TRUE(colorNear(pixels.pixel(5, 2), {0, 0, 255, 255}));   // first alternating quad
    EXPECT_TRUE(colorNear(pixels.pixel(15, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(3, 9), {0, 255, 0, 255}));   // the triangles, colour only
}

// A 16-bit index reaches 65,536 vertices, and at four per quad that makes 16,384 quads. The
// remaining 3,616 of the 20,000 need a second call with indices starting over.
TEST_F(Render, MoreQuadsThanSixteenBitIndicesHoldAreAllDrawn) {
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(200, 100);
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    const unsigned start = renderer_.frameStats().drawCalls;
    // The colour of each quad encodes its position, so a lost or misplaced quad shows as a wrong
    // value. The last one, at (199, 99), belongs to the second call and is checked below at the
    // top right.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            renderer_.drawQuad(quad({float(x), float(y), 1, 1}, {uint8_t(x), uint8_t(y), 7, 255}), white.get(), sprite(),
                               BlendFunc::premultiplied());
    target->end();
    EXPECT_EQ(renderer_.frameStats().drawCalls - start, 2u); // 20,000 quads: 16,384 per call
    const Image pixels = target->readPixels();
    EXPECT_TRUE(colorNear(pixels.pixel(0, 99), {0, 0, 7, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(199, 0), {199, 99, 7, 255}));
}

// One clip setting with the colours expected left and right. The threshold is compared with the
// stencil's alpha; at 1 there is no alpha test and the shape of the quad decides.
struct ClipCase {
    const char* name;
    bool inverted;
    float threshold;
    Color4B left, right; // content colour seen over the stencil's opaque and transparent halves
};

TEST_F(Render, StencilClipShowsContentOnlyWhereTheStencilIsOpaque) {
    const Color4B red{255, 0, 0, 255}, none{0, 0, 0, 0};
    const ClipCase cases[] = {
        {"inside", false, 0.5f, red, none},
        {"inverted", true, 0.5f, none, red},
        {"no alpha test: the whole stencil quad counts", false, 1.0f, red, red},
    };
    auto stencil = halfTexture();
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        // The order is fixed: what is drawn from here on shapes the stencil and stays invisible,
        // what is drawn after beginClippedContent() is shown through it, and endStencilClip()
        // closes the pair.
        renderer_.beginStencilClip(c.inverted, c.threshold);
        renderer_.drawQuad(quad({0, 0, 8, 8}), stencil.get(), sprite(), BlendFunc::premultiplied());
        renderer_.beginClippedContent();
        renderer_.drawQuad(quad({0, 0, 8, 8}, red), white.get(), sprite(), BlendFunc::premultiplied());
        renderer_.endStencilClip();
        target->end();
        const Image pixels = target->readPixels();
        EXPECT_TRUE(colorNear(pixels.pixel(1, 4), c.left));
        EXPECT_TRUE(colorNear(pixels.pixel(6, 4), c.right));
        // Checked in each round, because a level left open would clip the next case too.
        EXPECT_EQ(renderer_.stencilDepth(), 0);
    }
}

// Follows one clip inside another and then back out. The inner clip allows the left half without
// its top, so red fills just the bottom left. Once it ends, blue drawn across the top is cut to
// the left half by the outer clip alone.
TEST_F(Render, NestedClipsIntersectAndUnwind) {
    auto stencil = halfTexture(); // opaque left half
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    renderer_.beginStencilClip(false, 0.5f);
    renderer_.drawQuad(quad({0, 0, 8, 8}), stencil.get(), sprite(), BlendFunc::premultiplied());
    renderer_.beginClippedContent();
    // Threshold 1 lets the whole white quad shape the stencil. It spans y 4 to 8, the upper half
    // of the target.
    renderer_.beginStencilClip(true, 1.0f); // inverted: everything outside the top half
    renderer_.drawQuad(quad({0, 4, 8, 4}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.beginClippedContent();
    renderer_.drawQuad(quad({0, 0, 8, 8}, {255, 0, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.endStencilClip();
    // Back in the outer clip only: the left half, here its top.
    renderer_.drawQuad(quad({0, 4, 8, 4}, {0, 0, 255, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.endStencilClip();
    // This corner lies in the right half, which the outer clip hides, so green can appear there
    // just when both clips have been undone.
    renderer_.drawQuad(quad({7, 7, 1, 1}, {0, 255, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    target->end();

    const Image pixels = target->readPixels(); // row 0 is the top
    EXPECT_TRUE(colorNear(pixels.pixel(1, 6), {255, 0, 0, 255}));  // bottom-left: outside the inverted stencil
    EXPECT_TRUE(colorNear(pixels.pixel(1, 1), {0, 0, 255, 255}));  // top-left: the outer clip alone
    // Both right-hand samples lie outside the outer clip, so neither red nor blue may reach them.
    EXPECT_TRUE(colorNear(pixels.pixel(6, 6), {0, 0, 0, 0}));
    EXPECT_TRUE(colorNear(pixels.pixel(6, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(colorNear(pixels.pixel(7, 0), {0, 255, 0, 255})); // unclipped after the last end
}

// Both clips are plain ones here, left half and top half, so the top left quarter is what remains.
// Red at the top right would mean the inner clip had replaced the outer one; red at the bottom
// left would mean the inner one had no effect.
TEST_F(Render, NestedClipsShowContentOnlyInTheIntersection) {
    auto stencil = halfTexture();
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    renderer_.beginStencilClip(false, 0.5f);
    renderer_.drawQuad(quad({0, 0, 8, 8}), stencil.get(), sprite(), BlendFunc::premultiplied());
    renderer_.beginClippedContent();
    renderer_.beginStencilClip(false, 1.0f);
    renderer_.drawQuad(quad({0, 4, 8, 4}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.beginClippedContent();
    renderer_.drawQuad(quad({0, 0, 8, 8}, {255, 0, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.endStencilClip();
    renderer_.endStencilClip();
    target->end();
    const Image pixels = target->readPixels();
    EXPECT_TRUE(colorNear(pixels.pixel(1, 1), {255, 0, 0, 255}));  // top-left
    EXPECT_TRUE(colorNear(pixels.pixel(1, 6), {0, 0, 0, 0}));      // bottom-left
    EXPECT_TRUE(colorNear(pixels.pixel(6, 1), {0, 0, 0, 0}));      // top-right
}

// Opens ten levels, two more than the eight named in the log message. The extra ones are reported,
// yet their begin and end calls must still pair up, so the depth returns to 0. The stencil quads
// fill the whole target, so the red content must show whatever the extra levels do.
TEST_F(Render, ClipsDeeperThanTheStencilBufferAreLoggedAndStayBalanced) {
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> target = RenderTarget::create(4, 4);
    testsupport::LogCapture logs;
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    for (int level = 0; level < 10; ++level) {
        renderer_.beginStencilClip(false, 1.0f);
        renderer_.drawQuad(quad({0, 0, 4, 4}), white.get(), sprite(), BlendFunc::premultiplied());
        renderer_.beginClippedContent();
    }
    renderer_.drawQuad(quad({0, 0, 4, 4}, {255, 0, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    for (int level = 0; level < 10; ++level) renderer_.endStencilClip();
    target->end();
    EXPECT_TRUE(logs.contains("deeper than 8"));
    EXPECT_EQ(renderer_.stencilDepth(), 0);
    EXPECT_TRUE(colorNear(target->readPixels().pixel(2, 2), {255, 0, 0, 255}));
}

TEST_F(Render, TargetsNestRestoreAndReadBackTopRowFirst) {
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> outer = RenderTarget::create(16, 16);
    RefPtr<RenderTarget> inner = RenderTarget::create(4, 4);
    renderer_.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), {0, 0, 0, 1});
    // Kept to prove that ending the outer target brings back the projection of the screen.
    const Mat4 screenProjection = renderer_.projection();

    outer->beginWithClear(renderer_, Color4B{0, 0, 0, 0});
    renderer_.drawQuad(quad({0, 12, 16, 4}, {255, 0, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    // Begun while the outer target is still open. The red quad drawn just before must reach the
    // outer canvas, so a batch that is still waiting has to be drawn before the switch.
    inner->beginWithClear(renderer_, Color4B{0, 0, 255, 255});
    renderer_.drawQuad(quad({0, 3, 4, 1}, {0, 255, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    inner->end();
    // Drawn after the inner canvas ended: lands in the outer canvas again, in its coordinates.
    renderer_.drawQuad(quad({0, 0, 16, 4}, {255, 255, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    outer->end();
    EXPECT_EQ(renderer_.projection(), screenProjection);
    // Drawn with both targets ended, so it must fill the screen; the last check finds it in the
    // framebuffer.
    renderer_.drawQuad(quad({0, 0, 256, 256}, {255, 255, 255, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    renderer_.endFrame();

    const Image outerPixels = outer->readPixels();
    // Red was drawn at y 12 to 16 of 16, so it appears in rows 0 to 3, and yellow at y 0 to 4
    // appears in rows 12 to 15. Row 8 between them keeps the clear colour.
    EXPECT_TRUE(colorNear(outerPixels.pixel(8, 1), {255, 0, 0, 255}));   // top band
    EXPECT_TRUE(colorNear(outerPixels.pixel(8, 14), {255, 255, 0, 255})); // bottom band
    EXPECT_TRUE(colorNear(outerPixels.pixel(8, 8), {0, 0, 0, 0}));
    const Image innerPixels = inner->readPixels();
    EXPECT_TRUE(colorNear(innerPixels.pixel(2, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(innerPixels.pixel(2, 3), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(renderer_.readFramebuffer({0, 0, 256, 256}).pixel(100, 100), {255, 255, 255, 255}));
}

TEST_F(Render, CanvasTextureIsStoredUpsideDownAndClearsPremultiplied) {
    auto white = solidTexture({255, 255, 255, 255});
    RefPtr<RenderTarget> canvas = RenderTarget::create(4, 4);
    // The colour is given unpremultiplied but stored premultiplied: red 1 times alpha 0.5 gives
    // 128 in both channels. The call must also leave the canvas not drawing.
    canvas->clear(renderer_, Color4F{1, 0, 0, 0.5f}); // outside begin/end
    EXPECT_TRUE(colorNear(canvas->readPixels().pixel(0, 0), {128, 0, 0, 128}));
    EXPECT_FALSE(canvas->isDrawing());

    canvas->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    // One green row at y 3, the top of the canvas, so that up and down can be told apart
    // afterwards.
    renderer_.drawQuad(quad({0, 3, 4, 1}, {0, 255, 0, 255}), white.get(), sprite(), BlendFunc::premultiplied());
    canvas->end();

    // Shown through a quad with the usual texture coordinates, the canvas stands upside down;
    // flipping t shows it the right way up.
    RefPtr<RenderTarget> view = RenderTarget::create(8, 4);
    view->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    renderer_.drawQuad(quad({0, 0, 4, 4}), canvas->texture(), sprite(), BlendFunc::premultiplied());
    V3F_C4B_T2F_Quad flipped = quad({4, 0, 4, 4});
    // Swapping v between the bottom and top corners on each side mirrors the picture vertically
    // and leaves the positions alone.
    std::swap(flipped.bl.v, flipped.tl.v);
    std::swap(flipped.br.v, flipped.tr.v);
    renderer_.drawQuad(flipped, canvas->texture(), sprite(), BlendFunc::premultiplied());
    view->end();
    const Image pixels = view->readPixels();
    EXPECT_TRUE(colorNear(pixels.pixel(1, 3), {0, 255, 0, 255})); // unflipped: green at the bottom
    EXPECT_TRUE(colorNear(pixels.pixel(5, 0), {0, 255, 0, 255})); // flipped: green at the top
}

// With one push undone by one pop, the base projection is back. The further pop, clip end and
// target end have nothing to close: each must log one line and change nothing, so the base
// projection still stands.
TEST_F(Render, ProjectionStackRestoresAndUnbalancedCallsAreLogged) {
    const Mat4 base = Mat4::orthographic(0, 10, 0, 10);
    const Mat4 other = Mat4::orthographic(0, 20, 0, 20);
    renderer_.beginFrame({0, 0, 256, 256}, base, {0, 0, 0, 1});
    renderer_.pushProjection(other);
    EXPECT_EQ(renderer_.projection(), other);
    renderer_.popProjection();
    EXPECT_EQ(renderer_.projection(), base);
    // Starts after the balanced calls, so the three lines counted below belong to the three
    // unbalanced ones.
    testsupport::LogCapture logs;
    renderer_.popProjection();
    renderer_.endStencilClip();
    renderer_.endTarget();
    EXPECT_EQ(renderer_.projection(), base);
    EXPECT_EQ(logs.lines().size(), 3u);
    renderer_.endFrame();
}

// Covering means that all four target corners lie inside the quad; its bounding box is not enough.
// Both turned quads are diamonds around (20, 10). With half-widths 45 and 35, the corner (0, 0)
// gives 20/45 + 10/35 = 0.73, which is inside. With 25 and 15 it gives 20/25 + 10/15 = 1.47, which
// is outside, although the bounding box from -5 to 45 and -5 to 25 holds the whole target. Corner
// order may run either way round, and a quad without area covers nothing.
TEST_F(Render, AQuadCoversTheTargetOnlyWhenItHoldsEveryPixel) {
    Renderer renderer;
    RefPtr<RenderTarget> canvas = RenderTarget::create(40, 20);
    // The test asks about the current target, so the canvas of 40 by 20 has to be begun first,
    // although nothing is drawn.
    canvas->begin(renderer);
    const struct {
        const char* name;
        Vec2 corners[4]; // bottom-left, bottom-right, top-right, top-left
        bool covers;
    } cases[] = {
        {"exactly the target", {{0, 0}, {40, 0}, {40, 20}, {0, 20}}, true},
        {"larger", {{-5, -1}, {41, -1}, {41, 30}, {-5, 30}}, true},
        {"the other way round", {{0, 0}, {0, 20}, {40, 20}, {40, 0}}, true},
        {"a pixel short", {{0, 0}, {39, 0}, {39, 20}, {0, 20}}, false},
        {"turned", {{20, -25}, {65, 10}, {20, 45}, {-25, 10}}, true},
        {"turned, corners cut", {{20, -5}, {45, 10}, {20, 25}, {-5, 10}}, false},
        {"flat", {{0, 0}, {40, 0}, {40, 0}, {0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renderer.quadCoversTarget(c.corners), c.covers);
    }
    canvas->end();
}

// The box from 0 to 200 maps to -1 to 1 by 2x / 200 - 1, so 0 gives -1 and 100 gives 0; y works
// the same with 100.
TEST(Mat4, OrthographicMapsTheBoxToTheUnitSquareAndAffinesCompose) {
    const Mat4 projection = Mat4::orthographic(0, 200, 0, 100);
    EXPECT_NEAR(projection.transformPoint({0, 0}).x, -1, 1e-6);
    EXPECT_NEAR(projection.transformPoint({200, 100}).y, 1, 1e-6);
    EXPECT_NEAR(projection.transformPoint({100, 50}).x, 0, 1e-6);
    const AffineTransform move = AffineTransform::translation(5, 7);
    const AffineTransform scale = AffineTransform::scaling(2, 3);
    const Vec2 p{1, 1};
    // The right-hand matrix acts first: (1, 1) is scaled to (2, 3) and then moved to (7, 10). The
    // opposite order would give (12, 24). These small whole numbers are exact in floating point,
    // so plain equality is enough.
    const Vec2 composed = (Mat4::fromAffine(move) * Mat4::fromAffine(scale)).transformPoint(p);
    EXPECT_EQ(composed, move.apply(scale.apply(p)));
}

} // namespace
