/*
 * Sends touches through the director's dispatcher to a horizontal scroll view and checks where its
 * content ends up. Offsets are negative when scrolled: 0 shows the first page and -400 the last.
 * Flings, springs and timed moves advance only when the main loop runs, so tests step frames
 * explicitly after a touch or an animated call. A separate test renders a view to pixels to check
 * clipping.
 */
#include <gtest/gtest.h>

#include "engine/nodes/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "engine/ui/ScrollView.h"

namespace {

using namespace engine;

// Counts scroll reports, so a test can tell that movement was announced as well as made.
struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

// A 200 × 100 view at (100, 100) onto a 600 × 100 strip (three pages), as the tool bar has.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        director.reset();
        director.setDesignResolution({768, 1152});
        Scene* scene = Scene::create();
        director.runWithScene(scene);
        view = ScrollView::create({200, 100});
        view->setPosition({100, 100});
        // Sets the size of the container inside; the view's own box stays at the 200 × 100 given
        // to create.
        view->setContentSize({600, 100});
        view->setDirection(ScrollDirection::Horizontal);
        view->setDelegate(&delegate);
        scene->addChild(view);
    }
    void TearDown() override { director.reset(); }

    // A drag in steps of 5 points from `from` by `by`.
    void drag(Vec2 from, Vec2 by, int id = 1) {
        touches().touchBegan(id, from);
        // Rounds down, so a drag shorter than 5 points sends no move at all. The last step lands
        // exactly on from + by. The finger stays down; the caller ends the touch.
        const int steps = int(by.length() / 5);
        for (int i = 1; i <= steps; ++i) touches().touchMoved(id, from + by * (float(i) / float(steps)));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director.mainLoop(1.0 / 60);
    }
    TouchDispatcher& touches() { return director.touchDispatcher(); }

    Director& director = Director::instance();
    ScrollView* view = nullptr;
    CountingDelegate delegate;
};

TEST_F(ScrollViewTest, BoundsRunFromTheLastPageToTheFirst) {
    // The lower bound is view width minus container width: 200 - 600 = -400. Heights are equal, so
    // there is nothing to scroll in y.
    EXPECT_EQ(view->minContainerOffset(), (Vec2{-400, 0}));
    EXPECT_EQ(view->maxContainerOffset(), (Vec2{0, 0}));
    EXPECT_EQ(view->containerSize(), (Size{600, 100}));
    EXPECT_EQ(view->contentSize(), (Size{200, 100})); // the view's own box is the viewport
}

TEST_F(ScrollViewTest, DragMovesTheContainerAlongItsDirectionOnlyAndStaysInBoundsWithoutBounce) {
    view->setBounceable(false);
    // The upward 40 points must be ignored, since the view scrolls horizontally.
    drag({250, 150}, {-150, 40});
    touches().touchEnded(1, {100, 190});
    frames(60); // a fling may carry it further, never past the end
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_LT(view->contentOffset().x, -100);
    EXPECT_GE(view->contentOffset().x, -400);
    EXPECT_GT(delegate.scrolls, 0);

    // Far more than the 400 points available in either direction, so without bounce the offset
    // must stop exactly at each bound.
    drag({250, 150}, {-1000, 0}, 2);
    EXPECT_EQ(view->contentOffset(), (Vec2{-400, 0}));
    drag({100, 150}, {2000, 0}, 2);
    EXPECT_EQ(view->contentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollViewTest, ADragPastTheEndSpringsBackWhenReleasedWithBounce) {
    // The view starts at its upper bound of 0, so a drag to the right pulls it past the end at
    // once.
    drag({120, 150}, {80, 0});
    EXPECT_GT(view->contentOffset().x, 0);
    director.mainLoop(1.0 / 60);
    director.mainLoop(1.0 / 60);
    director.mainLoop(1.0 / 60); // the finger rests: no fling
    touches().touchEnded(1, {200, 150});
    EXPECT_TRUE(view->isAnimatingOffset());
    // The spring must be done within 12 frames, which is 0.2 s.
    frames(12);
    EXPECT_EQ(view->contentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollViewTest, AShortTouchIsNoDragAndTouchesOutsideTheViewAreNotClaimed) {
    touches().touchBegan(1, {200, 150});
    // Five points of movement are still too few to count as a drag.
    touches().touchMoved(1, {205, 150});
    EXPECT_FALSE(view->isDragging());
    touches().touchEnded(1, {205, 150});
    EXPECT_EQ(view->contentOffset(), (Vec2{0, 0}));
    // x 50 is left of the view's edge at 100. The count of 0 also shows that the first touch was
    // let go.
    touches().touchBegan(2, {50, 150});
    EXPECT_EQ(touches().activeTouchCount(), 0u);
}

TEST_F(ScrollViewTest, AnAnimatedOffsetArrivesAfterItsDurationAndReportsIt) {
    int finished = 0;
    view->setOffsetAnimationFinished([&](ScrollView* v) {
        EXPECT_EQ(v, view);
        ++finished;
    });
    // Jumps at once, without animation, to give the timed move a known start. From -400 to -200 in
    // 1 s, 30 frames is halfway, so about -300.
    view->setContentOffset(view->minContainerOffset());
    view->setContentOffsetInDuration({-200, 0}, 1.0f);
    frames(30);
    EXPECT_TRUE(view->isAnimatingOffset());
    EXPECT_NEAR(view->contentOffset().x, -300, 10);
    const int scrollsMidway = delegate.scrolls;
    // 30 + 31 = 61 frames, one more than the full second needs, so that rounding in the summed
    // steps can't leave the move unfinished.
    frames(31);
    EXPECT_FALSE(view->isAnimatingOffset());
    EXPECT_EQ(view->contentOffset(), (Vec2{-200, 0}));
    EXPECT_EQ(finished, 1);
    EXPECT_GT(delegate.scrolls, scrollsMidway);

    // A new animation replaces one under way, which then never reports.
    view->setContentOffsetInDuration({0, 0}, 0.5f);
    // The animation needs 30 frames, so it is still under way when the next call replaces it.
    frames(5);
    view->setContentOffset({-400, 0}, true);
    frames(40);
    EXPECT_EQ(view->contentOffset(), (Vec2{-400, 0}));
    // One report from the first move and one from the replacement; the interrupted one adds
    // nothing.
    EXPECT_EQ(finished, 2);
}

TEST_F(ScrollViewTest, WithItsTouchesOffTheGameDrivesItAlone) {
    drag({250, 150}, {-50, 0});
    view->setTouchEnabled(false); // mid-drag: the drag is forgotten
    // This end belongs to the forgotten drag and must not start a fling or a spring.
    touches().touchEnded(1, {200, 150});
    const Vec2 before = view->contentOffset();
    drag({250, 150}, {-50, 0});
    touches().touchEnded(1, {200, 150});
    EXPECT_EQ(view->contentOffset(), before);
    view->setContentOffset({-400, 0});
    EXPECT_EQ(view->contentOffset(), (Vec2{-400, 0}));

    view->setTouchEnabled(true); // the same finger id works again
    drag({150, 150}, {50, 0});
    EXPECT_TRUE(view->isDragging());
    EXPECT_GT(view->contentOffset().x, -400);
}

class ScrollViewClipTest : public testsupport::GlTest {};

TEST_F(ScrollViewClipTest, ContentShowsOnlyInsideTheView) {
    Director::instance().reset();
    Director::instance().setDesignResolution({256, 256});
    ScrollView* view = ScrollView::create({100, 60});
    view->setPosition({50, 40});
    view->container()->addChild(LayerColor::create({255, 0, 0, 255}, 400, 400));
    // The view covers x 50 to 150 and y 40 to 100. This offset puts the red layer's corner at (30,
    // 10), so it extends past the view on all four sides and just clipping can keep the outer
    // samples blue.
    view->setContentOffset({-20, -30});

    Renderer renderer;
    renderer.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), Color4F{0, 0, 1, 1});
    view->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    const Image shot = renderer.readFramebuffer({0, 0, 256, 256});
    // readFramebuffer is top row first: design y maps to row 255 - y.
    auto at = [&](int x, int y) { return shot.pixel(x, 255 - y); };
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_TRUE(testsupport::colorNear(at(51, 41), red));
    EXPECT_TRUE(testsupport::colorNear(at(148, 98), red));
    EXPECT_TRUE(testsupport::colorNear(at(48, 70), blue));
    EXPECT_TRUE(testsupport::colorNear(at(152, 70), blue));
    EXPECT_TRUE(testsupport::colorNear(at(100, 38), blue));
    EXPECT_TRUE(testsupport::colorNear(at(100, 102), blue));
    // Clipping opened during the visit must be closed again, or it would affect whatever is drawn
    // next.
    EXPECT_EQ(renderer.stencilDepth(), 0);

    view->setClippingToBounds(false);
    renderer.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), Color4F{0, 0, 1, 1});
    view->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    // The same point was blue with clipping on, which proves the layer really reaches it.
    EXPECT_TRUE(testsupport::colorNear(renderer.readFramebuffer({0, 0, 256, 256}).pixel(152, 255 - 70), red));
    Director::instance().reset();
}

} // namespace
