/*
 * Runs a fade between two one-colour scenes through the director's main loop and reads the centre
 * pixel back to see each half of it. The fixture draws with a SceneRenderer on the shared GL
 * context and lends it to the director as a raw pointer, which fixes the order of set-up and
 * tear-down. The director is reset before and after each test because they all share one instance.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

class TransitionFadeTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        Director::instance().reset();
        screen_ = std::make_unique<SceneRenderer>(*testsupport::glContext());
        Director::instance().setFrameRenderer(screen_.get());
        // Frame and design resolution match, so one design unit is one pixel and (128, 128) is the
        // centre of a capture.
        Director::instance().setFrameSize({256, 256});
        Director::instance().setDesignResolution({256, 256});
    }
    void TearDown() override {
        // The director is reset while the renderer it was lent still exists. The drain comes last
        // and drops what the test autoreleased.
        Director::instance().reset();
        screen_.reset();
        AutoreleasePool::shared().drain();
    }
    static Scene* sceneOf(Color4B color) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(color));
        return scene;
    }
    std::unique_ptr<SceneRenderer> screen_;
};

TEST_F(TransitionFadeTest, OverlayRisesToTheHalfThenFalls) {
    EXPECT_EQ(TransitionFade::overlayOpacity(0), 0);
    // A quarter of the way in, the overlay is half way up: 127.5, rounded to 128. The value at
    // 0.75 mirrors it.
    EXPECT_EQ(TransitionFade::overlayOpacity(0.25f), 128);
    EXPECT_EQ(TransitionFade::overlayOpacity(0.5f), 255);
    EXPECT_EQ(TransitionFade::overlayOpacity(0.75f), 128);
    EXPECT_EQ(TransitionFade::overlayOpacity(1), 0);
    EXPECT_EQ(TransitionFade::create(1, nullptr), nullptr);
}

TEST_F(TransitionFadeTest, FadesOutThroughTheColourAndHandsOverAfterItsDuration) {
    Director& director = Director::instance();
    Scene* outgoing = sceneOf({255, 0, 0, 255});
    director.runWithScene(outgoing);
    director.mainLoop(1.0 / 60);
    Scene* incoming = sceneOf({0, 0, 255, 255}); // after the drain: the transition keeps it
    TransitionFade* fade = TransitionFade::create(0.5f, incoming, {255, 255, 255});
    director.replaceScene(fade);

    bool sawOutgoingFading = false, sawIncomingAppearing = false;
    int frames = 0;
    // The limit of 120 frames turns a hand-over that never comes into a failure instead of an
    // endless loop.
    while (director.runningScene() != incoming && frames < 120) {
        director.mainLoop(1.0 / 60);
        ++frames;
        // The fade is read only while it is the running scene; after the hand-over it may already
        // have been freed.
        if (director.runningScene() != fade) continue;
        const Color4B centre = screen_->captureScreen().pixel(128, 128);
        const float p = fade->progress();
        // White at opacity a over pure red leaves red at 255 and lifts green to about a. Progress
        // 0.2 gives 102 and 0.4 gives 204, so the limits of 60 and 230 leave room for rounding.
        if (p > 0.2f && p < 0.4f) {
            sawOutgoingFading = true;
            EXPECT_EQ(centre.r, 255) << "progress " << p; // red under a rising white overlay
            EXPECT_GT(centre.g, 60);
            EXPECT_LT(centre.g, 230);
        }
        // The same sum over blue with the overlay falling: at 0.7 it is about 153, which now shows
        // in red.
        if (p > 0.6f && p < 0.8f) {
            sawIncomingAppearing = true;
            EXPECT_EQ(centre.b, 255) << "progress " << p;
            EXPECT_GT(centre.r, 60);
            EXPECT_LT(centre.r, 230);
        }
    }
    EXPECT_TRUE(sawOutgoingFading);
    EXPECT_TRUE(sawIncomingAppearing);
    EXPECT_EQ(director.runningScene(), incoming);
    EXPECT_NEAR(frames, 31, 2); // half a second at 60 frames a second, plus the swap-in frame
    director.mainLoop(1.0 / 60);
    EXPECT_TRUE(colorNear(screen_->captureScreen().pixel(128, 128), {0, 0, 255, 255}));
}

} // namespace
