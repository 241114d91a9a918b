/*
 * Runs whole scenes through the director's main loop and checks what reaches the screen: pixels,
 * draw calls and screenshot files. The fixture owns the frame renderer and lends the director a
 * plain pointer to it. That fixes the order: the director is set up after the renderer exists and
 * reset before it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"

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

} // namespace
