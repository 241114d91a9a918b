#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "engine/support/TestSeed.h"

namespace {

using namespace engine;
using testsupport::colorNear;

class SceneRendererTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        Director::instance().reset();
        screen_ = std::make_unique<SceneRenderer>(*testsupport::glContext());
        Director::instance().setFrameRenderer(screen_.get());
        Director::instance().setFrameSize({256, 256});
    }
    void TearDown() override {
        // Must come before screen_ is released, or the director would still hold a pointer to a
        // destroyed renderer.
        Director::instance().reset();
        screen_.reset();
        AutoreleasePool::shared().drain();
    }
    std::unique_ptr<SceneRenderer> screen_;
};

TEST_F(SceneRendererTest, MapsTheVisibleDesignAreaToTheScreenWithoutBorders) {
    // A 128 × 256 design on a square screen: scale 2, the middle 128 × 128 shows (y 64 to 192).
    Director& director = Director::instance();
    // The scale is the larger of 256 / 128 = 2 and 256 / 256 = 1, so the screen is filled. At
    // scale 2 it has room for 128 of the 256 design units of height, and 64 are cut off at each
    // end.
    director.setDesignResolution({128, 256});
    Scene* scene = Scene::create();
    LayerColor* red = LayerColor::create({255, 0, 0, 255}, 128, 64);  // design y 64..128
    red->setPosition(0, 64);
    LayerColor* blue = LayerColor::create({0, 0, 255, 255}, 64, 64); // design (64..128, 128..192)
    blue->setPosition(64, 128);
    scene->addChild(red);
    scene->addChild(blue);
    director.runWithScene(scene);
    director.mainLoop(1.0 / 60);

    EXPECT_EQ(screen_->framesDrawn(), 1u);
    EXPECT_EQ(screen_->lastFrameStats().drawCalls, 1u); // both layers in one batch
    const Image pixels = screen_->captureScreen();
    ASSERT_EQ(pixels.width(), 256);
    EXPECT_TRUE(colorNear(pixels.pixel(10, 250), {255, 0, 0, 255}));  // bottom half of the screen
    // Row 129 is just under the red layer's top edge: design y 128 is 64 above the visible bottom,
    // so 128 screen pixels up.
    EXPECT_TRUE(colorNear(pixels.pixel(10, 129), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(10, 120), {0, 0, 0, 255}));    // top-left quarter: nothing
    EXPECT_TRUE(colorNear(pixels.pixel(200, 10), {0, 0, 255, 255}));  // top-right quarter
    EXPECT_TRUE(colorNear(pixels.pixel(130, 126), {0, 0, 255, 255}));
}

TEST_F(SceneRendererTest, WritesRequestedScreenshotsAsPngAndSharesItsRenderer) {
    EXPECT_EQ(&RenderTexture::renderer(), &screen_->renderer());
    std::string pattern = (std::filesystem::temp_directory_path() / "shots-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    Director& director = Director::instance();
    director.setDesignResolution({256, 256});
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 255, 0, 255}, 128, 256));
    director.runWithScene(scene);
    // A request just waits in a queue; the file is written when the next frame is drawn.
    screen_->requestScreenshot(folder + "/a.png");
    screen_->requestScreenshot(folder + "/missing-folder/b.png");
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(screen_->pendingScreenshots(), 0u);
    // Results stay in request order, and a failed write leaves the queue like a successful one.
    ASSERT_EQ(screen_->screenshots().size(), 2u);
    EXPECT_TRUE(screen_->screenshots()[0].second);
    EXPECT_FALSE(screen_->screenshots()[1].second); // reported, not silently lost
    Image shot;
    ASSERT_TRUE(shot.loadFile(folder + "/a.png"));
    EXPECT_EQ(shot.width(), 256);
    EXPECT_TRUE(colorNear(shot.pixel(10, 10), {0, 255, 0, 255}));
    // The green layer covers x 0 to 128, so this pixel shows the black background.
    EXPECT_TRUE(colorNear(shot.pixel(200, 10), {0, 0, 0, 255}));
    std::filesystem::remove_all(folder);
}

// A picture of `width` x `height` with a pattern, opaque or not, so that a pixel drawn from the
// wrong layer shows.
Texture2D* patternTexture(int width, int height, uint32_t seed, bool opaque) {
    std::mt19937 random(seed);
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, {uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                  uint8_t(opaque ? 255 : 64 + random() % 160)});
    return Texture2D::createWithImage(image);
}

Sprite* patternSprite(int width, int height, uint32_t seed, bool opaque) {
    Sprite* sprite = Sprite::createWithTexture(patternTexture(width, height, seed, opaque));
    sprite->setAnchorPoint({0, 0});
    return sprite;
}

// What is drawn under an opaque picture that covers a band of the screen (a curtain coming down,
// resting, going up, or sliding in from the side) is left out where the picture covers it, and
// the copy of the frame's opening grows as the picture leaves: every frame must still show
// exactly what drawing every batch everywhere shows.
TEST_F(SceneRendererTest, PicturesHiddenUnderAnOpaqueCurtainAreLeftOutWithoutChangingAPixel) {
    const uint32_t seed = testsupport::randomSeed("SceneRendererTest");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Director& director = Director::instance();
    director.setDesignResolution({256, 256});
    SceneRenderer inFull(*testsupport::glContext());
    inFull.renderer().framePrefixCache().setEnabled(false);

    Scene* scene = Scene::create();
    scene->addChild(patternSprite(256, 256, 1, true), 0);      // the screen's own background
    scene->addChild(patternSprite(256, 256, 7, false), 1);
    Sprite* moving = patternSprite(120, 90, 2, false);
    scene->addChild(moving, 1);
    scene->addChild(LayerColor::create({0, 0, 255, 100}, 256, 40), 2);
    ClippingNode* clip = ClippingNode::create(LayerColor::create({255, 255, 255, 255}, 100, 100));
    clip->addChild(patternSprite(150, 150, 3, false));
    scene->addChild(clip, 11);
    Sprite* curtain = patternSprite(256, 300, 4, true);
    scene->addChild(curtain, 10);
    Sprite* onTop = patternSprite(40, 40, 5, false);           // the curtain's own animation
    curtain->addChild(onTop);
    Sprite* late = nullptr;

    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    unsigned hidden = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // 0-19 down from the top, 20-59 resting, 60-79 up and away, then from the left and back.
        const int phase = frame % 100;
        const bool fromSide = frame >= 100;
        float offset = phase < 20 ? 1 - phase / 20.f : phase < 60 ? 0 : phase < 80 ? (phase - 60) / 20.f : 1.2f;
        if (fromSide) curtain->setPosition({-256 * offset - (phase >= 60 && phase < 80 ? 0.3f : 0), -20});
        else curtain->setPosition({0, 256 * offset - 20 + (phase >= 60 && phase < 80 ? 0.37f : 0)});
        if (chance(10)) moving->setPosition({float(random() % 140), float(random() % 170)});
        onTop->setPosition({float(frame % 30), 100});
        if (phase == 40) { // the next screen arrives under the resting curtain
            if (late) late->removeFromParent();
            late = patternSprite(200, 200, 6 + uint32_t(frame), chance(50));
            scene->addChild(late, 4);
        }
        curtain->setOpacity(chance(3) ? 254 : 255); // now and then it hides nothing for a frame
        curtain->setRotation(chance(3) ? 0.5f : 0);

        inFull.renderFrame(*scene);
        const Image expected = inFull.captureScreen();
        screen_->renderFrame(*scene);
        const Image actual = screen_->captureScreen();
        hidden += screen_->lastFrameStats().hiddenBatches;
        ASSERT_EQ(expected.byteSize(), actual.byteSize());
        size_t firstDiff = 0;
        while (firstDiff < expected.byteSize() && expected.data()[firstDiff] == actual.data()[firstDiff]) ++firstDiff;
        ASSERT_EQ(firstDiff, expected.byteSize()) << "frame " << frame << " differs first at pixel ("
                                                  << firstDiff / 4 % 256 << ", " << firstDiff / 4 / 256 << ")";
    }
    EXPECT_GT(hidden, 200u) << "the curtain hardly hid anything";
    EXPECT_EQ(inFull.renderer().lastFrameStats().hiddenBatches, 0u);
    // How many frames come from the copy depends on the seed (59 to about 100 seen); what matters
    // is that the copy took part while the pixels stayed the same.
    EXPECT_GT(screen_->renderer().framePrefixCache().counts().framesFromCopy, 30u) << "the copy was hardly used";
}

// A curtain coming down over a screen whose small figure changes every frame (a blinking eye):
// the screen below comes from the copy, the figure drawn again over it in the part still shown.
TEST_F(SceneRendererTest, ACurtainComingDownOverAChangingFigureKeepsTheCopy) {
    Director::instance().setDesignResolution({256, 256});
    SceneRenderer inFull(*testsupport::glContext());
    inFull.renderer().framePrefixCache().setEnabled(false);
    Scene* scene = Scene::create();
    scene->addChild(patternSprite(256, 256, 1, true), 0);
    scene->addChild(patternSprite(256, 256, 7, false), 1);
    Sprite* eye = patternSprite(30, 20, 2, false);
    scene->addChild(eye, 2);
    scene->addChild(patternSprite(256, 256, 8, false), 3); // over the eye: it changes inside the opening
    Sprite* curtain = patternSprite(256, 300, 4, true);
    scene->addChild(curtain, 10);
    const FramePrefixCache& cache = screen_->renderer().framePrefixCache();
    FramePrefixCache::Counts atStart;
    for (int frame = 0; frame < 24; ++frame) {
        eye->setPosition({40 + float(frame % 2) * 3, 30}); // low on the screen: shown until the end
        const int down = std::max(frame - 4, 0);           // four frames at rest, then 20 coming down
        curtain->setPosition({0, 256 - float(std::min(down, 20)) * 12.8f});
        if (frame == 4) atStart = cache.counts();
        inFull.renderFrame(*scene);
        const Image expected = inFull.captureScreen();
        screen_->renderFrame(*scene);
        const Image actual = screen_->captureScreen();
        ASSERT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), actual.data()))
            << "frame " << frame << " differs";
    }
    // The first frame it moves in takes the copy again (the curtain was part of the opening).
    EXPECT_GE(cache.counts().framesFromCopy, atStart.framesFromCopy + 19) << "frames under the curtain were drawn in full";
    EXPECT_GE(cache.counts().framesPatched, atStart.framesPatched + 18) << "the copy was not patched under the curtain";
    EXPECT_LE(cache.counts().copiesTaken, atStart.copiesTaken + 1) << "copies were taken again under the curtain";
}

} // namespace
