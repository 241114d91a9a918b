// The renderer's copy of a frame's unchanged opening must never show anything but what drawing
// every batch would: two identical worlds are drawn frame by frame, one with the copy and one
// without, through random changes (layers moving, texels replaced between frames and while
// batches wait, canvases drawn into, filters, raw GL, the clear colour, batches coming and going
// in the middle of the frame), and every frame's pixels
// must be the same, whether the copy is put back by a framebuffer blit or drawn as a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/GLFunctions.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/support/GlTestContext.h"
#include "engine/support/TestSeed.h"

namespace {

using namespace engine;

constexpr int kSize = 256;
constexpr int kFrames = 240;

GLProgram* sprite() { return ProgramCache::instance().program(programkeys::positionTextureColor); }

// A small picture with a pattern, so that a filter change or a replaced texel shows when it is
// stretched over the screen.
RefPtr<Texture2D> patternTexture(uint32_t seed, uint8_t alpha) {
    std::mt19937 random(seed);
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, {uint8_t(random()), uint8_t(random()), uint8_t(random()), alpha});
    return Texture2D::createWithImage(image);
}

std::vector<uint8_t> patternTexels(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> texels(8 * 8 * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        const uint8_t alpha = uint8_t(128 + random() % 128);
        for (int c = 0; c < 3; ++c) texels[i + c] = uint8_t(random() % (alpha + 1)); // premultiplied
        texels[i + 3] = alpha;
    }
    return texels;
}

// What may happen in a frame; several at once.
struct Changes {
    bool moveLayer = false;        // the first blended layer moves
    bool replaceBetween = false;   // its texels are replaced before the frame
    bool replaceWhileHeld = false; // ... or after its batch was sent, before the frame ends
    bool paintCanvas = false;      // the canvas shown as the second layer is drawn into mid-frame
    bool paintCanvasPart = false;  // ... or a part of it only, before the frame
    bool rawGL = false;            // a custom draw talks to GL in the middle of the frame
    bool toggleFilter = false;     // the first layer's filter flips before the frame
    bool newClearColor = false;
    bool moveEye = false;          // the small eye under the layers moves (redrawn over the copy)
    bool blink = false;            // ... or shows the other picture
    float topX = 0;                // the small sprite on top moves every frame
    bool dropTop = false;          // ... or is left out: the frame's opening ends a batch sooner
    int sparkles = -1;             // sparkles shown from now on between the layers (0..3; -1: as before)
    bool toggleEye = false;        // the eye is hidden, or shown again: a batch less or more under the layers
};

struct World {
    Renderer renderer;
    RefPtr<Texture2D> background = patternTexture(1, 220); // the clear colour shows through it
    RefPtr<Texture2D> layer = patternTexture(2, 200);
    RefPtr<Texture2D> top = patternTexture(3, 255);
    RefPtr<RenderTarget> canvas = RenderTarget::create(32, 32);
    RefPtr<Texture2D> eyeOpen = patternTexture(5, 230);
    RefPtr<Texture2D> eyeShut = patternTexture(6, 255);
    float layerX = 0;
    float eyeX = 40;
    bool shut = false;
    bool nearest = false;
    int sparkles = 0;
    bool eyeHidden = false;
    Color4F clear{0, 0, 0.2f, 1};

    explicit World(bool withCopy) {
        renderer.framePrefixCache().setEnabled(withCopy);
        canvas->clear(renderer, Color4F{0, 1, 0, 0.5f});
    }

    Image draw(const Changes& changes, int frame) {
        if (changes.sparkles >= 0) sparkles = changes.sparkles;
        if (changes.toggleEye) eyeHidden = !eyeHidden;
        if (changes.moveLayer) layerX = float(frame % 7) * 3;
        if (changes.replaceBetween) layer->updateData(patternTexels(uint32_t(frame)).data(), 0, 0, 8, 8);
        if (changes.toggleFilter) {
            nearest = !nearest;
            if (nearest) layer->setAliasTexParameters();
            else layer->setAntiAliasTexParameters();
        }
        if (changes.newClearColor) clear = Color4F{float(frame % 3) / 2, 0, 0, 1};
        if (changes.moveEye) eyeX = 20 + float(frame % 11) * 7.3f;
        if (changes.blink) shut = !shut;
        if (changes.paintCanvasPart) {
            const int x = frame % 27, y = (frame * 7) % 29;
            canvas->beginWithClearInside(renderer, Color4F{0, 0, 1, 0.25f}, {x, y, 5, 3});
            renderer.drawQuad(quadOver({float(x - 2), float(y), 6, 6}), top.get(), sprite(), BlendFunc::premultiplied());
            canvas->end();
        }

        renderer.beginFrame({0, 0, kSize, kSize}, Mat4::orthographic(0, kSize, 0, kSize), clear);
        renderer.drawQuad(quadOver({0, 0, kSize, kSize}), background.get(), sprite(), BlendFunc::premultiplied());
        if (!eyeHidden)
            renderer.drawQuad(quadOver({eyeX, 120.5f, 23.4f, 17}), shut ? eyeShut.get() : eyeOpen.get(), sprite(),
                              BlendFunc::premultiplied());
        renderer.drawQuad(quadOver({layerX, 0, 240, kSize}), layer.get(), sprite(), BlendFunc::premultiplied());
        // Each sparkle a batch of its own: neighbours never share a texture.
        for (int i = 0; i < sparkles; ++i)
            renderer.drawQuad(quadOver({150.0f + float(i) * 25, 60.0f + float(i * 13), 12, 12}),
                              i % 2 ? eyeShut.get() : top.get(), sprite(), BlendFunc::premultiplied());
        renderer.drawQuad(quadOver({16, 16, 224, 224}), canvas->texture(), sprite(), BlendFunc::premultiplied());
        if (changes.replaceWhileHeld) layer->updateData(patternTexels(uint32_t(frame) + 1000).data(), 2, 2, 4, 4);
        if (changes.paintCanvas) {
            canvas->begin(renderer);
            renderer.drawQuad(quadOver({float(frame % 20), 4, 8, 8}), top.get(), sprite(), BlendFunc::premultiplied());
            canvas->end();
        }
        renderer.drawQuad(quadOver({0, 100, kSize, 60}), layer.get(), sprite(), BlendFunc::premultiplied());
        if (changes.rawGL) {
            renderer.flush();
            renderer.invalidateState();
        }
        if (!changes.dropTop)
            renderer.drawQuad(quadOver({changes.topX, 200, 30, 30}), top.get(), sprite(), BlendFunc::premultiplied());
        renderer.endFrame();
        return renderer.readFramebuffer({0, 0, kSize, kSize}, false);
    }

    static V3F_C4B_T2F_Quad quadOver(const Rect& rect) {
        V3F_C4B_T2F_Quad q;
        const float x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
        const Color4B white{255, 255, 255, 255};
        q.bl = {x0, y0, 0, white, 0, 0};
        q.br = {x1, y0, 0, white, 1, 0};
        q.tl = {x0, y1, 0, white, 0, 1};
        q.tr = {x1, y1, 0, white, 1, 1};
        return q;
    }
};

// How the copy goes back into the framebuffer: blitted where the context can, or drawn as a quad.
enum class CopyBack { Blit, Quad };

class FramePrefixCacheTest : public testsupport::GlTest, public ::testing::WithParamInterface<CopyBack> {
protected:
    void SetUp() override {
        GlTest::SetUp();
        loaded_ = GLFunctions::blitFramebuffer();
        if (GetParam() == CopyBack::Blit && !loaded_) GTEST_SKIP() << "the context has no framebuffer blit";
        if (GetParam() == CopyBack::Quad) GLFunctions::setBlitFramebuffer(nullptr);
    }
    void TearDown() override {
        if (loaded_) GLFunctions::setBlitFramebuffer(loaded_);
    }
    /// Draw calls the copy itself takes (a blit is none).
    unsigned copyDrawCalls() const { return GetParam() == CopyBack::Quad ? 1u : 0u; }

    GLFunctions::BlitFramebuffer loaded_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(CopyBack, FramePrefixCacheTest, ::testing::Values(CopyBack::Blit, CopyBack::Quad),
                         [](const ::testing::TestParamInfo<CopyBack>& param) {
                             return param.param == CopyBack::Blit ? "Blit" : "Quad";
                         });

TEST_P(FramePrefixCacheTest, FramesDrawnFromTheCopyMatchFramesDrawnInFull) {
    const uint32_t seed = testsupport::randomSeed("FramePrefixCacheTest");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    World withCopy(true), inFull(false);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    int quietFrames = 0; // in a row, before this one
    for (int frame = 0; frame < kFrames; ++frame) {
        Changes changes;
        changes.moveLayer = chance(8);
        changes.replaceBetween = chance(5);
        changes.replaceWhileHeld = chance(5);
        changes.paintCanvas = chance(6);
        changes.paintCanvasPart = chance(10);
        changes.rawGL = chance(5);
        changes.toggleFilter = chance(3);
        changes.newClearColor = chance(3);
        changes.moveEye = chance(10);
        changes.blink = chance(6);
        changes.topX = float(frame % 50);
        changes.dropTop = chance(5);
        if (chance(8)) changes.sparkles = int(random() % 4);
        changes.toggleEye = chance(5);
        const unsigned fromCopyBefore = withCopy.renderer.framePrefixCache().counts().framesFromCopy;
        const Image expected = inFull.draw(changes, frame);
        const Image actual = withCopy.draw(changes, frame);
        ASSERT_EQ(expected.byteSize(), actual.byteSize());
        ASSERT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()))
            << "frame " << frame << " differs (seed " << seed << ")";
        // Texels replaced while a frame is drawn show as a change in the frame after it; the copy
        // is taken in the next and drawn from then on.
        const bool quiet = !(changes.moveLayer || changes.replaceBetween || changes.replaceWhileHeld ||
                             changes.paintCanvas || changes.paintCanvasPart || changes.rawGL || changes.toggleFilter ||
                             changes.newClearColor || changes.moveEye || changes.blink || changes.dropTop ||
                             changes.sparkles >= 0 || changes.toggleEye);
        if (quiet && quietFrames >= 3) {
            EXPECT_EQ(withCopy.renderer.framePrefixCache().counts().framesFromCopy, fromCopyBefore + 1)
                << "frame " << frame << " repeats the three before it and was not drawn from the copy";
        }
        quietFrames = quiet ? quietFrames + 1 : 0;
    }
    EXPECT_EQ(inFull.renderer.framePrefixCache().counts().framesFromCopy, 0u);
}

TEST_P(FramePrefixCacheTest, AnUnchangedFrameSendsTheCopyInPlaceOfItsOpening) {
    World world(true);
    Changes still;
    world.draw(still, 0);
    const unsigned inFull = world.renderer.lastFrameStats().drawCalls;
    world.draw(still, 1); // repeats the first: the copy is taken at its end
    world.draw(still, 2);
    EXPECT_EQ(world.renderer.framePrefixCache().keptBatches(), inFull);
    EXPECT_EQ(world.renderer.lastFrameStats().drawCalls, copyDrawCalls());
}

// The eye under the layers moves or blinks, the sprite on top moves: the copy stays, only what
// reaches their rectangles is drawn again, and no new copy is taken.
TEST_P(FramePrefixCacheTest, BatchesChangingInsideTheOpeningAreRedrawnOverTheCopy) {
    World world(true);
    Changes changes;
    for (int frame = 0; frame < 3; ++frame) world.draw(changes, frame);
    const FramePrefixCache::Counts before = world.renderer.framePrefixCache().counts();
    changes.moveEye = true; // the background, the eye and the three layers above it reach it
    world.draw(changes, 3);
    EXPECT_EQ(world.renderer.lastFrameStats().drawCalls, copyDrawCalls() + 5);
    changes.moveEye = false;
    changes.blink = true;
    changes.topX = 4; // two rectangles apart: the eye's (five batches reach it) and the top sprite's (four)
    world.draw(changes, 4);
    EXPECT_EQ(world.renderer.lastFrameStats().drawCalls, copyDrawCalls() + 5 + 4);
    const FramePrefixCache::Counts& after = world.renderer.framePrefixCache().counts();
    EXPECT_EQ(after.framesPatched, before.framesPatched + 2);
    EXPECT_EQ(after.copiesTaken, before.copiesTaken);
    EXPECT_EQ(world.renderer.framePrefixCache().keptBatches(), 6u);
}

// The sprite on top is left out: the copy stays and is patched where it was drawn, by the three
// batches that reach it (the background, the layer and the canvas), and holds one batch less.
TEST_P(FramePrefixCacheTest, ABatchLeftOutAtTheEndOfTheOpeningIsPatchedAway) {
    World world(true), inFull(false);
    Changes changes;
    changes.topX = 12;
    for (int frame = 0; frame < 3; ++frame) world.draw(changes, frame), inFull.draw(changes, frame);
    const FramePrefixCache::Counts before = world.renderer.framePrefixCache().counts();
    changes.dropTop = true;
    for (int frame = 3; frame < 5; ++frame) {
        const Image actual = world.draw(changes, frame);
        const Image expected = inFull.draw(changes, frame);
        EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()))
            << "frame " << frame;
    }
    const FramePrefixCache::Counts& after = world.renderer.framePrefixCache().counts();
    EXPECT_EQ(after.framesPatched, before.framesPatched + 1);
    EXPECT_EQ(after.framesFromCopy, before.framesFromCopy + 2);
    EXPECT_EQ(after.copiesTaken, before.copiesTaken);
    EXPECT_EQ(world.renderer.framePrefixCache().keptBatches(), 5u);
    EXPECT_EQ(world.renderer.lastFrameStats().drawCalls, copyDrawCalls());
}

// Sparkles come between the layers, and the eye under them goes: the batches after them are lined
// up with the last frame's a place or two on, the copy stays, and only where the sparkles are or
// the eye was is drawn again.
TEST_P(FramePrefixCacheTest, BatchesComingOrGoingInsideTheOpeningAreRedrawnOverTheCopy) {
    World world(true), inFull(false);
    Changes changes;
    for (int frame = 0; frame < 3; ++frame) world.draw(changes, frame), inFull.draw(changes, frame);
    const unsigned batches = world.renderer.framePrefixCache().keptBatches();
    struct Step {
        int sparkles;
        bool toggleEye;
        size_t kept;
    };
    const Step steps[] = {{1, false, batches + 1}, {3, false, batches + 3}, {3, true, batches + 2}, {0, true, batches}};
    int frame = 3;
    for (const Step& step : steps) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const FramePrefixCache::Counts before = world.renderer.framePrefixCache().counts();
        changes.sparkles = step.sparkles;
        changes.toggleEye = step.toggleEye;
        const Image actual = world.draw(changes, frame);
        const Image expected = inFull.draw(changes, frame);
        EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()));
        const FramePrefixCache::Counts& after = world.renderer.framePrefixCache().counts();
        EXPECT_EQ(after.framesFromCopy, before.framesFromCopy + 1);
        EXPECT_EQ(after.framesPatched, before.framesPatched + 1);
        EXPECT_EQ(after.copiesTaken, before.copiesTaken);
        EXPECT_EQ(world.renderer.framePrefixCache().keptBatches(), step.kept);
        ++frame;
    }
}

// A part of a canvas drawn into between frames: only where that part shows is drawn again.
TEST_P(FramePrefixCacheTest, APartOfACanvasDrawnIntoIsRedrawnWhereItShowsOnly) {
    World world(true), inFull(false);
    Changes changes;
    for (int frame = 0; frame < 3; ++frame) world.draw(changes, frame), inFull.draw(changes, frame);
    const FramePrefixCache::Counts before = world.renderer.framePrefixCache().counts();
    changes.paintCanvasPart = true; // texels 3..8 x 21..24 of 32: about 40 x 28 pixels at (37, 163)
    const Image actual = world.draw(changes, 3);
    const Image expected = inFull.draw(changes, 3);
    EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()));
    const FramePrefixCache::Counts& after = world.renderer.framePrefixCache().counts();
    EXPECT_EQ(after.framesPatched, before.framesPatched + 1);
    EXPECT_EQ(after.copiesTaken, before.copiesTaken);
    // The eye at (40, 120) lies below the part: it is not drawn again.
    EXPECT_EQ(world.renderer.lastFrameStats().drawCalls, copyDrawCalls() + 4);
}

class FramePrefixCacheWorthTest : public testsupport::GlTest {};

TEST_F(FramePrefixCacheWorthTest, ALittleRepeatedFillIsNotWorthACopy) {
    Renderer renderer;
    RefPtr<Texture2D> small = patternTexture(4, 255);
    for (int frame = 0; frame < 4; ++frame) {
        renderer.beginFrame({0, 0, kSize, kSize}, Mat4::orthographic(0, kSize, 0, kSize), {0, 0, 0, 1});
        // Two repeated batches of a tenth of the screen each, then one that differs every frame.
        renderer.drawQuad(World::quadOver({0, 0, 80, 80}), small.get(), sprite(), BlendFunc::premultiplied());
        renderer.drawQuad(World::quadOver({0, 0, 80, 80}), small.get(), sprite(), BlendFunc::opaque());
        renderer.drawQuad(World::quadOver({0, 0, 80, 80}), patternTexture(9, 255).get(), sprite(),
                          BlendFunc::premultiplied());
        renderer.endFrame();
    }
    EXPECT_EQ(renderer.framePrefixCache().counts().copiesTaken, 0u);
}

class FramePrefixCacheSamplingTest : public testsupport::GlTest {
protected:
    static constexpr int kQuads = 1500; // 6,000 vertices in one batch

    void SetUp() override {
        GlTest::SetUp();
        dot = patternTexture(7, 180);
        veil = patternTexture(8, 90);
        withCopy = std::make_unique<Renderer>();
        inFull = std::make_unique<Renderer>();
        inFull->framePrefixCache().setEnabled(false);
    }

    // The crowd, every quad moved by `shift`, spread over the screen or gathered in a corner.
    Image draw(Renderer& renderer, int shift, bool gathered) {
        renderer.beginFrame({0, 0, kSize, kSize}, Mat4::orthographic(0, kSize, 0, kSize), {0, 0, 0.2f, 1});
        const int span = gathered ? 40 : 240;
        for (int i = 0; i < kQuads; ++i) {
            const float x = float((i * 37 + shift * (1 + i % 5)) % span), y = float((i * 11) % span);
            renderer.drawQuad(World::quadOver({x, y, 16, 16}), dot.get(), sprite(), BlendFunc::premultiplied());
        }
        renderer.drawQuad(World::quadOver({0, 0, kSize, kSize}), veil.get(), sprite(), BlendFunc::premultiplied());
        renderer.endFrame();
        return renderer.readFramebuffer({0, 0, kSize, kSize}, false);
    }
    void expectSameFrame(int shift, bool gathered, int frame) {
        const Image expected = draw(*inFull, shift, gathered);
        const Image actual = draw(*withCopy, shift, gathered);
        ASSERT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()))
            << "frame " << frame << " differs";
    }

    RefPtr<Texture2D> dot, veil;
    std::unique_ptr<Renderer> withCopy, inFull;
};

// Thousands of quads in the first batch: while they move every frame, frames stop being recorded
// (their sample differs); once they stand still, the copy comes back within a few frames. Every
// frame matches drawing in full.
TEST_F(FramePrefixCacheSamplingTest, MovingCrowdsAreNotRecordedAndTheCopyComesBackWhenTheyStop) {
    const FramePrefixCache& cache = withCopy->framePrefixCache();
    for (int frame = 0; frame < 80; ++frame) {
        const int shift = frame < 40 ? frame : 40; // moving, then still
        ASSERT_NO_FATAL_FAILURE(expectSameFrame(shift, false, frame));
        if (frame == 39) {
            // Two frames recorded to learn that the crowd moves, then two every 30 frames.
            EXPECT_GE(cache.counts().framesUnrecorded, 34u);
            EXPECT_EQ(cache.counts().framesFromCopy, 0u);
        }
    }
    // Standing still from frame 40: 41 is recorded, 42 repeats it and takes the copy.
    EXPECT_EQ(cache.counts().framesFromCopy, 80u - 43u);
}

// The crowd gathers in a corner and goes on moving there: the frames recorded in full every 30
// unrecorded ones find a batch that can be redrawn over the copy, and the copy comes back.
TEST_F(FramePrefixCacheSamplingTest, ACrowdGatheredInACornerIsRedrawnOverTheCopyAgain) {
    const FramePrefixCache& cache = withCopy->framePrefixCache();
    for (int frame = 0; frame < 10; ++frame) ASSERT_NO_FATAL_FAILURE(expectSameFrame(frame, false, frame));
    for (int frame = 10; frame < 70; ++frame) ASSERT_NO_FATAL_FAILURE(expectSameFrame(frame, true, frame));
    EXPECT_GT(cache.counts().framesUnrecorded, 0u);
    EXPECT_GE(cache.counts().framesPatched, 10u);
}

} // namespace
