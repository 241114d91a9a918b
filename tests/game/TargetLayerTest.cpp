/*
 * Drives a target panel through its states on a running scene: created large in the middle, shrunk
 * to the corner by itself, grown and shrunk by taps, and slid off the left edge by its button. The
 * tests move time on with runFor, send touches or the back key, and compare the panel with one of
 * two resting states. The screen beneath counts the touches that reach it, so an unchanged count
 * means the panel claimed the touch. Animations are told apart by sound: Copymode02_001 marks a
 * grow and Copymode02_002 a shrink, the automatic one included.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/levels/TargetLayer.h"
#include "game/screens/SoundMenuItem.h"
#include "support/LevelsTestSupport.h"

namespace {

using engine::Vec2;
using game::TargetLayer;

// The panel on a running scene over a touch-recording screen, with the build's pictures and a
// stand-in target picture for level 0 (no level has its own picture in these tests).
class TargetLayerTest : public gametest::LevelPopupTest {
protected:
    // The tap distance is measured in inches, so a fixed density keeps it at the same number of
    // points on every machine.
    void prepare() override { engine::Device::setDpi(160); }

    // A null panel is reported but still returned, because EXPECT does not stop the test. A caller
    // that goes on to use the panel needs its own ASSERT.
    TargetLayer* open(int level = 0) {
        TargetLayer* panel = TargetLayer::createByTargetIdx(level);
        EXPECT_NE(panel, nullptr);
        if (panel) screen_->addChild(panel, TargetLayer::kLargeZOrder);
        return panel;
    }
    // Opened and through its first shrink: small in the corner and idle.
    TargetLayer* openSmall() {
        TargetLayer* panel = open();
        // The panel stands still for 2.5 seconds and then needs about half a second to shrink, so
        // 3.1 seconds is past the end of both.
        runFor(3.1);
        return panel;
    }

    // The resting large state. Opacity is left out because it depends on the way there: 180 after
    // creation, 135 after a grow.
    static void expectLarge(TargetLayer* panel) {
        EXPECT_TRUE(panel->isEnlargeStatus());
        EXPECT_FALSE(panel->isBusy());
        EXPECT_EQ(panel->panel()->position(), TargetLayer::centrePlace());
        EXPECT_NEAR(panel->panel()->scale(), 1.0f, 1e-4);
        EXPECT_NEAR(panel->panel()->rotation(), 720.0f, 1e-3);
        EXPECT_FALSE(panel->toggleButton()->isVisible());
    }
    static void expectSmall(TargetLayer* panel) {
        EXPECT_FALSE(panel->isEnlargeStatus());
        EXPECT_FALSE(panel->isBusy());
        EXPECT_EQ(panel->panel()->position(), TargetLayer::cornerPlace());
        EXPECT_NEAR(panel->panel()->scale(), 0.35f, 1e-4);
        // The large state rests at 720 and the small one at -720. Both are whole turns, so the
        // picture stands upright in each, and the sign tells which animation ran last.
        EXPECT_NEAR(panel->panel()->rotation(), -720.0f, 1e-3);
        // This opacity belongs to the dark veil over the screen. The framed picture stays visible
        // while it is 0.
        EXPECT_EQ(panel->opacity(), 0);
        EXPECT_EQ(panel->zOrder(), TargetLayer::kSmallZOrder);
        EXPECT_TRUE(panel->toggleButton()->isVisible());
        EXPECT_TRUE(panel->isBackKeyEnabled());
    }

    // The whole screen as it shows, top row first; saved under $BELVORA_LOOK_DIR when set.
    engine::Image renderScreen(const std::string& lookName) {
        engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(1, 1, 1, 1);
        // What is visited between beginWithClear and end is drawn into the canvas, so end has to
        // come before newImage reads the pixels back.
        scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        canvas->end();
        engine::Image image = canvas->newImage();
        if (const char* dir = std::getenv("BELVORA_LOOK_DIR")) {
            // A copy is converted for the file, so the returned pixels are the same whether or not
            // a picture is saved.
            engine::Image copy = image;
            copy.unpremultiply();
            copy.saveToFile(std::string(dir) + "/" + lookName + ".png", engine::ImageFormat::Png);
        }
        return image;
    }
    // The colour at design point p of a rendered screen.
    static engine::Color4B at(const engine::Image& image, Vec2 p) {
        // Design points count y upwards and image rows count downwards. In an image 1152 high, y =
        // 576 is row 575 and y = 1100 is row 51.
        return image.pixel(static_cast<int>(p.x), image.height() - 1 - static_cast<int>(p.y));
    }

};

TEST_F(TargetLayerTest, BuildsTheFramedTargetLargeInTheMiddle) {
    TargetLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->opacity(), 180);
    EXPECT_EQ(panel->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(panel->panel()->zOrder(), 1);
    EXPECT_EQ(panel->panel()->position(), (Vec2{384, 576}));
    EXPECT_FLOAT_EQ(panel->panel()->rotation(), 720.0f);
    EXPECT_FLOAT_EQ(panel->panel()->scale(), 1.0f);

    engine::ClippingNode* clip = panel->clipNode();
    EXPECT_EQ(clip->parent(), panel->panel());
    EXPECT_EQ(clip->zOrder(), -1);
    // Half of 501 by 720, the same two numbers from which the button's place is built further
    // down.
    EXPECT_EQ(clip->position(), (Vec2{250.5f, 360}));
    EXPECT_EQ(clip->anchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(clip->contentSize(), (engine::Size{440, 640}));
    ASSERT_NE(clip->stencil(), nullptr);
    EXPECT_EQ(clip->stencil()->parent(), clip) << "the window picture is stencil and backdrop at once";
    EXPECT_EQ(clip->stencil()->zOrder(), 0);

    engine::Sprite* target = panel->targetPicture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->parent(), clip);
    EXPECT_EQ(target->zOrder(), 1);
    EXPECT_EQ(target->position(), (Vec2{220, 320}));
    // The scale comes from the width alone: a picture 880 wide would get 0.5 to fill the window's
    // 440. Its position (220, 320) is the middle of the 440 by 640 window.
    EXPECT_FLOAT_EQ(target->scale(), 440.0f / target->contentSize().width);
    EXPECT_EQ(target->texture(), engine::TextureCache::instance().textureForKey("tl_tar_0.png"));

    game::SoundMenuItem* button = panel->toggleButton();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->scaleEffect());
    EXPECT_TRUE(button->playClickSound());
    EXPECT_EQ(button->position(), (Vec2{501 + 36, 720 - 179}));
    // The button sits in a container that is a child of the panel, so it moves and scales along
    // with the panel.
    EXPECT_EQ(button->parent()->parent(), panel->panel());
    EXPECT_EQ(button->parent()->zOrder(), -1);
    // Each half of the pulse takes about 0.6 seconds, so the two waits meet the upper and then the
    // lower turning point. The pulse runs even though the button is still hidden.
    runFor(0.6);
    EXPECT_NEAR(button->scale(), 1.75f, 0.01f) << "pulses between 1.65 and 1.75";
    runFor(0.6);
    EXPECT_NEAR(button->scale(), 1.65f, 0.01f);
}

TEST_F(TargetLayerTest, DimsTheScreenWhileLargeAndLeavesItClearWhenSmall) {
    engine::Sprite* background = engine::Sprite::create("mgl_bg0.jpg");
    ASSERT_NE(background, nullptr);
    background->setPosition({384, 576});
    screen_->addChild(background, 0);
    // This point lies outside the large panel and away from the corner place, so a change in its
    // colour can come only from the veil.
    const Vec2 screenCorner{700, 1100};
    const engine::Image none = renderScreen("target-none");
    const int bright = at(none, screenCorner).g;

    TargetLayer* panel = open();
    runFrames(1);
    engine::Image large = renderScreen("target-large");
    // Black at opacity 180 of 255 lets about 29 percent through: a green of 200 becomes about 59,
    // well under half.
    EXPECT_LT(at(large, screenCorner).g, bright * 0.5) << "veiled at opacity 180";

    runFor(3.1);
    engine::Image small = renderScreen("target-small");
    EXPECT_NEAR(at(small, screenCorner).g, bright, 2) << "no veil once small";
    EXPECT_NE(at(small, TargetLayer::cornerPlace()), at(none, TargetLayer::cornerPlace())) << "the panel is there";
    EXPECT_EQ(at(small, {384, 576}), at(none, {384, 576})) << "and nothing is left in the middle";
    EXPECT_FALSE(panel->isEnlargeStatus());
}

TEST_F(TargetLayerTest, SwallowsEverythingForTwoAndAHalfSecondsThenShrinksToTheCorner) {
    TargetLayer* panel = open();
    runFor(1.0);
    EXPECT_TRUE(panel->isBusy());
    // Both taps and the back key come at 1.0 second, within the time the panel stands still. One
    // tap is on the panel and one far from it, because a busy panel has to claim both.
    tap({384, 576});
    tap({700, 60});
    engine::Director::instance().dispatchBackKey();
    EXPECT_EQ(screen_->touches, 0);
    EXPECT_TRUE(panel->isEnlargeStatus());
    EXPECT_EQ(played("Copymode02_002"), 0u);
    EXPECT_EQ(panel->panel()->numberOfRunningActions(), 0u) << "neither the taps nor the back key started anything";

    // 1.0 + 1.55 is 2.55 seconds, just past the start of the shrink at 2.5. Sound, opacity and the
    // back key must already have changed while the panel is still busy.
    runFor(1.55); // the shrink has begun
    EXPECT_EQ(played("Copymode02_002"), 1u);
    EXPECT_TRUE(panel->isBusy());
    EXPECT_FALSE(panel->isBackKeyEnabled());
    EXPECT_LT(panel->opacity(), 180);
    // This makes 3.05 seconds in all, so the shrink may take at most 0.55.
    runFor(0.5);
    expectSmall(panel);
}

TEST_F(TargetLayerTest, ATapOnTheSmallPanelGrowsItAndATapAnywhereShrinksIt) {
    TargetLayer* panel = openSmall();
    tap(TargetLayer::cornerPlace());
    EXPECT_EQ(played("Copymode02_001"), 1u);
    EXPECT_TRUE(panel->isBusy());
    EXPECT_FALSE(panel->toggleButton()->isVisible());
    EXPECT_EQ(panel->zOrder(), TargetLayer::kLargeZOrder);
    tap({700, 60}); // during the grow: swallowed, no second animation
    EXPECT_EQ(screen_->touches, 0);
    runFor(0.55);
    expectLarge(panel);
    EXPECT_EQ(panel->opacity(), 135) << "dimmed less than at creation";

    tap({700, 60}); // far from the panel: still claimed while large
    EXPECT_EQ(screen_->touches, 0);
    // The first of these two shrink sounds came from the automatic shrink inside openSmall.
    EXPECT_EQ(played("Copymode02_002"), 2u);
    runFor(0.55);
    expectSmall(panel);

    tap({700, 60}); // outside the small panel: for the screen beneath
    EXPECT_EQ(screen_->touches, 1);
    EXPECT_FALSE(panel->isTracking());
    EXPECT_FALSE(panel->isBusy());
}

TEST_F(TargetLayerTest, ADragBeyondTheTapDistanceIsNoTapAndLosesItsTintAtOnce) {
    // 0.0875 inch at 160 dots per inch and one pixel per point is 14 points.
    struct Case {
        float drag;
        bool isTap;
    };
    // The two drags lie half a point on either side of the limit of 14.
    for (Case c : {Case{13.5f, true}, Case{14.5f, false}}) {
        SCOPED_TRACE(c.drag);
        TargetLayer* panel = openSmall();
        auto& touches = engine::Director::instance().touchDispatcher();
        const Vec2 start = TargetLayer::cornerPlace();
        touches.touchBegan(1, start);
        EXPECT_TRUE(panel->isTracking());
        // Frame and target picture are tinted separately, so both are checked here and again after
        // the finger lifts.
        EXPECT_EQ(panel->panel()->color(), (engine::Color3B{220, 220, 220}));
        EXPECT_EQ(panel->targetPicture()->color(), (engine::Color3B{220, 220, 220}));
        touches.touchMoved(1, start + Vec2{c.drag, 0});
        EXPECT_EQ(panel->isTracking(), c.isTap);
        // The tint must be gone exactly when the press is no longer a tap. At 13.5 points it stays
        // until the finger lifts; at 14.5 the move itself clears it.
        EXPECT_EQ(panel->panel()->color() == engine::colors::white, !c.isTap);
        touches.touchEnded(1, start + Vec2{c.drag, 0});
        EXPECT_EQ(panel->panel()->color(), engine::colors::white);
        EXPECT_EQ(panel->targetPicture()->color(), engine::colors::white);
        EXPECT_EQ(panel->isBusy(), c.isTap) << "only a tap grows the panel";
        // Each case opens its own panel, so the old one has to go or it would still be there to
        // take the next touch.
        panel->removeFromParent();
    }
}

TEST_F(TargetLayerTest, TheBackKeyShrinksTheLargePanelOnly) {
    TargetLayer* panel = openSmall();
    // The back key is enabled in the small state, yet pressing it starts nothing: there is no
    // large panel to shrink.
    engine::Director::instance().dispatchBackKey();
    EXPECT_FALSE(panel->isBusy());
    EXPECT_EQ(played("Copymode02_001"), 0u);

    tap(TargetLayer::cornerPlace());
    engine::Director::instance().dispatchBackKey(); // growing: not large yet
    // Still the single sound of the automatic shrink, so the key pressed during the grow was not
    // kept for later either.
    EXPECT_EQ(played("Copymode02_002"), 1u);
    runFor(0.55);
    engine::Director::instance().dispatchBackKey();
    EXPECT_EQ(played("Copymode02_002"), 2u);
    EXPECT_FALSE(panel->isBackKeyEnabled()) << "no back key while shrinking";
    runFor(0.55);
    expectSmall(panel);
}

TEST_F(TargetLayerTest, TheButtonSlidesTheSmallPanelAwayAndBack) {
    TargetLayer* panel = openSmall();
    game::SoundMenuItem* button = panel->toggleButton();
    // The cast holds only as long as the button's normal image is a Sprite.
    auto imageOf = [button] { return static_cast<engine::Sprite*>(button->normalImage())->texture(); };
    auto& cache = engine::TextureCache::instance();
    const Vec2 buttonAt = button->position();

    tap(centreOf(button));
    EXPECT_EQ(screen_->touches, 0);
    runFor(0.15);
    EXPECT_EQ(panel->panel()->position(), TargetLayer::slidAwayPlace());
    EXPECT_EQ(panel->panel()->position(), (Vec2{-150, 345}));
    EXPECT_EQ(imageOf(), cache.textureForKey("tl_open.png"));
    // The move is in the panel's own units. At scale 0.35, 180 of them are 63 points on screen,
    // which keeps the button within reach while the panel's middle is at x = -150.
    EXPECT_EQ(button->position(), (buttonAt + Vec2{180, 0}));
    EXPECT_TRUE(panel->isSlidAway());
    EXPECT_FALSE(panel->isEnlargeStatus());
    EXPECT_FALSE(panel->isBusy());

    // Grown from the edge and shrunk again, it returns to the corner; the button still slides it back.
    tap(panel->panel()->convertToWorldSpace({400, 360})); // its box, left of the screen edge
    runFor(0.55);
    expectLarge(panel);
    tap({384, 576});
    runFor(0.55);
    expectSmall(panel);
    EXPECT_EQ(imageOf(), cache.textureForKey("tl_open.png"));
    EXPECT_EQ(button->position(), (buttonAt + Vec2{180, 0}));

    runFor(0.5);
    tap(centreOf(button));
    runFor(0.15);
    EXPECT_EQ(panel->panel()->position(), TargetLayer::cornerPlace());
    EXPECT_EQ(imageOf(), cache.textureForKey("tl_close.png"));
    EXPECT_EQ(button->position(), buttonAt);
    EXPECT_FALSE(panel->isSlidAway());
    // The two button presses are counted here; growing and shrinking in between have their own
    // sounds.
    EXPECT_EQ(played("button"), 2u);
}

TEST_F(TargetLayerTest, APanelHeldBusyMidTapStartsNoAnimation) {
    // The play scene holds the panel busy (and hides it) when the level is finished; a finger
    // that was already on the panel must not grow it then.
    TargetLayer* panel = openSmall();
    auto& touches = engine::Director::instance().touchDispatcher();
    touches.touchBegan(1, TargetLayer::cornerPlace());
    // Busy is set between finger down and finger up, so the check has to happen when the finger
    // lifts and not just when it lands.
    panel->setBusy(true);
    panel->setVisible(false);
    touches.touchEnded(1, TargetLayer::cornerPlace());
    runFor(0.6);
    EXPECT_TRUE(panel->isBusy());
    EXPECT_FALSE(panel->isEnlargeStatus());
    // The tap is refused, but the press still has to take its tint back, or the panel would be
    // dark when shown again.
    EXPECT_EQ(panel->panel()->color(), engine::colors::white);
    EXPECT_EQ(played("Copymode02_001"), 0u);
}

TEST_F(TargetLayerTest, AHiddenPanelLeavesEveryTouchToTheScreenBeneath) {
    // Once graded, the play scene hides the panel and holds it busy for a while; the grading
    // pop-up's buttons then lie over the corner where the small panel was.
    TargetLayer* panel = openSmall();
    panel->setBusy(true);
    panel->setVisible(false);
    // A visible busy panel swallows every touch. Being hidden has to win over that, so both taps
    // must arrive on the screen beneath.
    tap(TargetLayer::cornerPlace());
    tap({700, 60});
    EXPECT_EQ(screen_->touches, 2) << "held busy";
    // With busy cleared, hiding alone must let the touch through.
    panel->setBusy(false);
    tap(TargetLayer::cornerPlace());
    EXPECT_EQ(screen_->touches, 3) << "idle";
    runFor(0.6);
    EXPECT_FALSE(panel->isEnlargeStatus());
    EXPECT_EQ(played("Copymode02_001"), 0u);
}

TEST_F(TargetLayerTest, AMissingFrameMeansNoPanelAndAMissingTargetPictureIsLogged) {
    auto& files = engine::FileUtils::instance();
    // The search paths are shared by the whole process. They are put back before the second half,
    // which needs the frame picture again.
    const std::vector<std::string> paths = files.searchPaths();
    files.setSearchPaths({dataDir()});
    EXPECT_EQ(TargetLayer::createByTargetIdx(0), nullptr);
    files.setSearchPaths(paths);

    TargetLayer* panel = open(40); // no level has this number, so no target picture exists
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->targetPicture(), nullptr);
    EXPECT_TRUE(logged("tl_tar_40.png"));
    // The opening and the shrink must also run to their end when there is no target picture to
    // animate.
    runFor(3.1);
    expectSmall(panel);
}

} // namespace
