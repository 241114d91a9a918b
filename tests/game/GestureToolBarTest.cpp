// The tool bar's gestures, fed as touches through the engine's dispatcher: swipes out of the
// bar, scrolling and page turns, brushing, the clear cell, the whole-hair dye and the drag tool.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/ToolsScrollViewFixture.h"

namespace {

using engine::Vec2;
using game::ToolsScrollView;
using namespace game;

constexpr Vec2 kFace{384, 640};      // on the model, well above the bar
// The point where the brush tip must arrive; the finger is placed from it.
constexpr Vec2 kLipsOnScreen{384, 569};

class GestureToolBarTest : public toolstest::ToolsScrollViewFixture {};

TEST_F(GestureToolBarTest, SwipeUpOutOfBrushIconStartsBrushingWithCellOne) {
    startScene();
    const Vec2 start = showIcon(kToolLipglossBrush);
    touches().touchBegan(1, start);
    runFrames(1);
    // Shorter than 7/160 inch (7 points at 160 dpi and scale 1): still on the bar.
    touches().touchMoved(1, start + Vec2{0, 6});
    EXPECT_FALSE(bar().isBrushing());
    EXPECT_EQ(bar().getSelectedIcon(), nullptr);
    touches().touchMoved(1, start + Vec2{0, 12});
    ASSERT_TRUE(bar().isBrushing());
    EXPECT_EQ(bar().getSelectedIcon(), &icon(kToolLipglossBrush));
    ASSERT_TRUE(bar().getDetailsTable());
    // No cell was tapped, so the swipe itself has to pick one. It takes cell 1, because cell 0 is
    // the clear cell.
    EXPECT_EQ(bar().getDetailsTable()->getCurClickedCellIdx(), 1);
    EXPECT_EQ(bar().getDetailsTable()->parent(), nullptr) << "kept for the stroke, not shown";
    EXPECT_TRUE(bar().isBarDown());
    EXPECT_FALSE(icon(kToolLipglossBrush).getDragTarget()->isVisible()) << "the pen stands in for the icon";
    ASSERT_TRUE(model().getShowPen());
    EXPECT_TRUE(model().getShowPen()->parent());

    // Brushing across the lips paints them: the brush tip stands up-left of the finger.
    const float k = icon(kToolLipglossBrush).getDragTarget()->boundingBox().size.height / 2.82f;
    // Works back from the tip to the finger. If the icon were 282 high, k would be 100 and the
    // finger would stand at (384 + 90, 569 - 130) = (474, 439), right of and below the lips.
    const Vec2 finger = kLipsOnScreen - Vec2{-k + 10, k + 30};
    // Goes to the left end of the stroke first. The loop then crosses from 25 points left of the
    // lips to 25 right in steps of 5, with a frame before each step.
    touches().touchMoved(1, finger - Vec2{25, 0});
    for (int i = 0; i <= 10; ++i) {
        runFrames(1);
        touches().touchMoved(1, finger + Vec2{-25.0f + 5.0f * static_cast<float>(i), 0});
    }
    EXPECT_TRUE(model().lipCanvas().painted);
    touches().touchEnded(1, finger);
    EXPECT_FALSE(bar().isBrushing());
    EXPECT_FALSE(model().getShowPen()->parent());
    ASSERT_TRUE(bar().getDetailsTable());
    EXPECT_EQ(bar().getDetailsTable()->parent(), &bar()) << "the table comes in after the stroke";
    EXPECT_FALSE(bar().isBarDown());
    EXPECT_TRUE(icon(kToolLipglossBrush).getDragTarget()->isVisible());
}

TEST_F(GestureToolBarTest, SwipeUpOutOfTapToolOpensItsTable) {
    startScene();
    const Vec2 start = showIcon(kToolHat);
    // The 2 points sideways show that a swipe need not be exactly vertical. A tap tool has nothing
    // to brush with, so the same gesture opens its table and leaves no icon selected.
    swipe(1, start, start + Vec2{2, 40});
    EXPECT_EQ(bar().getSelectedIcon(), nullptr);
    ASSERT_TRUE(bar().getDetailsTable());
    EXPECT_EQ(bar().getDetailsTable()->getToolType(), kToolHat);
    EXPECT_TRUE(icon(kToolHat).isSelected());
}

TEST_F(GestureToolBarTest, HorizontalMovesScrollThePageWithTheFinger) {
    startScene();
    ASSERT_GT(bar().getPageCount(), 1);
    const Vec2 start = showIcon(kToolLipglossBrush);
    touches().touchBegan(1, start);
    runFrames(1);
    // With 40 points across and 3 up the move counts as horizontal, and the page shifts by exactly
    // the finger's 40 points.
    touches().touchMoved(1, start + Vec2{-40, 3});
    EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, -40);
    // An upward swipe after the page followed the finger still starts the tool.
    touches().touchMoved(1, start + Vec2{-40, 60});
    EXPECT_TRUE(bar().isBrushing());
    touches().touchEnded(1, kFace);
}

TEST_F(GestureToolBarTest, LiftDistanceDecidesBetweenTapSnapBackAndPageTurn) {
    struct Case {
        float dx;
        int page;
        bool selected;
    };
    // The values stand on both sides of the limits. A lift after 5 points is still a tap and
    // selects the tool, while 10 is too far for one. At 99 points the page slides back, and at 100
    // it turns.
    const Case cases[] = {{-5, 1, true}, {-10, 1, false}, {-99, 1, false}, {-100, 2, false}, {-160, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        startScene();
        const Vec2 start = iconCentre(kToolLipglossBrush);
        swipe(1, start, start + Vec2{c.dx, 0});
        // Gives the page time to slide to its resting place, since the offset is compared exactly.
        runFor(0.3);
        EXPECT_EQ(bar().getCurrentPage(), c.page);
        // Page p rests p - 1 bar widths to the left: page 1 at 0, page 2 at minus one width.
        EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, -bar().getBar()->contentSize().width * (c.page - 1));
        EXPECT_EQ(bar().getSelectedIcon() != nullptr, c.selected);
        // Builds the fixture anew, because a case may leave a turned page or a selected tool. The
        // framework runs SetUp before the first case and TearDown after the last, so ending on
        // SetUp keeps the calls paired.
        TearDown();
        SetUp();
    }
}

TEST_F(GestureToolBarTest, SwipesPastTheFirstOrLastPageSlideBackInPlace) {
    startScene();
    tapTool(kToolRougeBrush);
    // At 200 points this is twice the distance that turns a page, so it is the missing page before
    // the first that holds the bar, not too short a swipe.
    swipe(1, {300, 60}, {500, 60});
    EXPECT_EQ(bar().getCurrentPage(), 1);
    EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, 0);
    // Nothing turned, so the brush stays in hand as it looks: lifted, with its table open.
    EXPECT_EQ(bar().getSelectedIcon(), &icon(kToolRougeBrush));
    EXPECT_TRUE(icon(kToolRougeBrush).isSelected());
    EXPECT_TRUE(bar().getDetailsTable());
    while (bar().getCurrentPage() < bar().getPageCount()) swipe(1, {600, 60}, {400, 60});
    // Read after the bar has reached its last page; the next swipe has to come back to this same
    // offset.
    const float last = bar().getScrollView()->contentOffset().x;
    swipe(1, {600, 60}, {300, 60});
    EXPECT_EQ(bar().getCurrentPage(), bar().getPageCount());
    EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, last);
}

TEST_F(GestureToolBarTest, TappingTheSelectedBrushAgainPutsItDownAndClosesItsTable) {
    startScene();
    tapTool(kToolRougeBrush);
    EXPECT_EQ(bar().getSelectedIcon(), &icon(kToolRougeBrush));
    ASSERT_TRUE(bar().getDetailsTable());
    tapTool(kToolRougeBrush);
    EXPECT_EQ(bar().getSelectedIcon(), nullptr);
    EXPECT_EQ(bar().getDetailsTable(), nullptr);
    EXPECT_FALSE(icon(kToolRougeBrush).isSelected());
    // With no tool in hand a touch on the face is not claimed.
    touches().touchBegan(2, kFace);
    // The dispatcher counts a touch as active when something has claimed it, so 0 means that the
    // touch on the face found no taker.
    EXPECT_EQ(touches().activeTouchCount(), 0u);
    touches().touchEnded(2, kFace);
}

// Chooses cell `cell` of the open table by tapping it.
void chooseCell(toolstest::ToolsScrollViewFixture& test, ToolsScrollView& bar, int cell) {
    // A failed ASSERT in here leaves just this helper, not the test that called it, so the caller
    // carries on with whatever cell was chosen before.
    ToolDetailsView* table = bar.getDetailsTable();
    ASSERT_TRUE(table);
    engine::TableViewCell* node = table->getTableView()->cellAtIndex(cell);
    ASSERT_TRUE(node) << "cell " << cell << " is not on screen";
    const engine::Size size = table->cellSizeForTable(table->getTableView());
    // The centre is worked out in the cell's own coordinates, but touches are given in world
    // coordinates.
    const Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    // Touch id 7 is not used elsewhere in these tests, so the tap cannot be mixed up with a finger
    // that a test follows itself.
    touches.touchBegan(7, centre);
    touches.touchEnded(7, centre);
    ASSERT_EQ(table->getChosenCell(), cell);
    (void)test;
}

TEST_F(GestureToolBarTest, ClearCellErasesOnTheFaceButNeverStartsFromTheBar) {
    startScene();
    tapTool(kToolRougeBrush);
    chooseCell(*this, bar(), 0);
    const Vec2 start = showIcon(kToolRougeBrush);
    touches().touchBegan(1, start);
    runFrames(1);
    // At 40 points up this swipe is well past the 12 that start brushing with a colour cell, so
    // the clear cell is what holds it back.
    touches().touchMoved(1, start + Vec2{0, 40});
    EXPECT_FALSE(bar().isBrushing()) << "a swipe out of the bar with the clear cell";
    touches().touchEnded(1, start + Vec2{0, 40});
    runFor(0.3);

    touches().touchBegan(1, kFace);
    EXPECT_TRUE(bar().isBrushing()) << "the face with the clear tool in hand erases";
    EXPECT_TRUE(model().isClearMode());
    touches().touchMoved(1, kFace + Vec2{10, 0});
    touches().touchEnded(1, kFace + Vec2{10, 0});
    EXPECT_FALSE(bar().isBrushing());
    runFor(0.3);
    EXPECT_FALSE(bar().isBarDown());
}

TEST_F(GestureToolBarTest, HairDyeClearCellRemovesTheDyeWhenTheFingerMovesAndBringsTheBarBack) {
    startScene();
    tapTool(kToolHairDye);
    // Dye the hair first: hold until it applies itself, then lift.
    touches().touchBegan(1, kFace);
    // The dye applies at 3 s and the gesture ends by itself at about 3.5 s, so after 3.6 s the
    // lift comes too late to matter.
    runFor(3.6);
    touches().touchEnded(1, kFace);
    runFor(0.5);
    ASSERT_GT(model().getCurrentHairColorIdx(), 0);
    ASSERT_TRUE(bar().isHairDyeApplied());

    chooseCell(*this, bar(), 0);
    model().refreshfinishedDragPen(false, kToolHairDye, 1); // what a stale pen would pour back
    touches().touchBegan(1, kFace);
    EXPECT_FALSE(bar().isBrushing()) << "the dye's clear cell starts no gesture";
    touches().touchMoved(1, kFace + Vec2{5, 0});
    // Index 0 means no dye. It is reached on the move, while the finger is still down.
    EXPECT_EQ(model().getCurrentHairColorIdx(), 0);
    touches().touchEnded(1, {20, 700}); // lifted off the hair
    // Waits past the half second that follows a dye, so that a late application would show up in
    // the next check.
    runFor(0.6);
    EXPECT_EQ(model().getCurrentHairColorIdx(), 0) << "lifting pours nothing back";
    EXPECT_FALSE(bar().isBarDown());
    EXPECT_TRUE(bar().getSlideButton()->isVisible());
}

TEST_F(GestureToolBarTest, HeldHairDyeAppliesAfterThreeSecondsAndEndsHalfASecondLater) {
    startScene();
    tapTool(kToolHairDye);
    // The table opens with a cell already chosen, and its number is the hair colour index expected
    // later.
    const int cell = bar().getDetailsTable()->getCurClickedCellIdx();
    touches().touchBegan(1, kFace);
    ASSERT_TRUE(bar().isBrushing());
    // The checks at 2.9 s and 3.1 s enclose the 3 s hold. Another 0.5 s brings the total to 3.6 s,
    // just past the automatic end at 3.5 s.
    runFor(2.9);
    EXPECT_FALSE(bar().isHairDyeApplied());
    runFor(0.2);
    EXPECT_TRUE(bar().isHairDyeApplied());
    EXPECT_EQ(model().getCurrentHairColorIdx(), cell);
    EXPECT_TRUE(bar().isBrushing());
    runFor(0.5);
    EXPECT_FALSE(bar().isBrushing()) << "ended though the finger stays down";
    touches().touchMoved(1, kFace + Vec2{30, 30});
    touches().touchEnded(1, kFace + Vec2{30, 30});
    // Lets a good deal more time pass, so a hold that was still being counted or a late pour would
    // have changed the colour or started brushing again.
    runFor(2.5);
    EXPECT_EQ(model().getCurrentHairColorIdx(), cell);
    EXPECT_FALSE(bar().isBrushing());
    EXPECT_FALSE(bar().isHairDyeReleased()) << "the lift after the automatic dye changes nothing";
}

TEST_F(GestureToolBarTest, SecondTouchIsNotClaimedWhileBrushingOrWhileTheSpongeFliesBack) {
    startScene();
    tapTool(kToolRougeBrush);
    touches().touchBegan(1, kFace);
    ASSERT_TRUE(bar().isBrushing());
    // One extra finger lands on the bar and one on the face, as both places could take a touch.
    // The count must stay at the one finger that brushes.
    touches().touchBegan(2, iconCentre(kToolRougeBrush) + Vec2{0, 0});
    touches().touchBegan(3, kFace + Vec2{40, 0});
    EXPECT_EQ(touches().activeTouchCount(), 1u);
    touches().touchEnded(2, kFace);
    touches().touchEnded(3, kFace);
    touches().touchEnded(1, kFace);
    runFor(0.3);

    tapTool(kToolFoundation);
    ASSERT_EQ(bar().getSelectedIcon(), &icon(kToolFoundation));
    touches().touchBegan(1, kFace);
    ASSERT_TRUE(bar().isDragging());
    engine::Node* sponge = icon(kToolFoundation).getDragTarget();
    EXPECT_EQ(sponge->parent(), &model());
    // A copy of the canvas from before the stroke, to compare with the one taken after it.
    const engine::Image bare = model().foundationCanvas().pixels();
    for (int i = 1; i <= 6; ++i) {
        runFrames(1);
        touches().touchMoved(1, kFace + Vec2{6.0f * static_cast<float>(i), 4});
    }
    const engine::Image painted = model().foundationCanvas().pixels();
    // Vectors of different length are unequal anyway, so the sizes are compared first. After that
    // a difference can come from the pixels alone.
    ASSERT_EQ(painted.byteSize(), bare.byteSize());
    EXPECT_NE(std::vector<uint8_t>(painted.data(), painted.data() + painted.byteSize()),
              std::vector<uint8_t>(bare.data(), bare.data() + bare.byteSize()))
        << "the sponge paints foundation";
    // Holds its own reference, so the particles can still be examined if the bar lets go of them
    // when the drag ends. There may be none, hence the test for null below.
    engine::RefPtr<engine::ParticleSystem> sparkles(bar().getFoundationParticle());
    touches().touchEnded(1, kFace + Vec2{36, 4});
    EXPECT_NE(sponge->parent(), &model());
    if (sparkles) {
        EXPECT_FALSE(sparkles->isActive());
    }
    // At 0.2 s the sponge is still on its way. The further 0.4 s brings it home, and from then on
    // a touch is claimed again.
    runFor(0.2);
    touches().touchBegan(2, kFace);
    EXPECT_EQ(touches().activeTouchCount(), 0u) << "claimed while the sponge flies back";
    touches().touchEnded(2, kFace);
    runFor(0.4);
    EXPECT_FALSE(bar().isDragging());
    EXPECT_EQ(sponge->position(), icon(kToolFoundation).getSelOrginPs());
    touches().touchBegan(2, kFace);
    EXPECT_EQ(touches().activeTouchCount(), 1u);
    touches().touchEnded(2, kFace);
}

TEST_F(GestureToolBarTest, OnlyOneFingerDrivesTheBar) {
    startScene();
    const Vec2 start = showIcon(kToolLipglossBrush);
    touches().touchBegan(1, start);
    // The second finger starts on the bar too, and then moves 200 points, which would turn the
    // page if it were followed.
    touches().touchBegan(2, start + Vec2{-200, 0});
    EXPECT_EQ(touches().activeTouchCount(), 1u);
    touches().touchMoved(2, start + Vec2{-400, 0});
    EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, 0) << "the second finger moves nothing";
    touches().touchEnded(2, start + Vec2{-400, 0});
    touches().touchEnded(1, start);
    EXPECT_EQ(bar().getSelectedIcon(), &icon(kToolLipglossBrush)) << "the first finger's tap";
}

TEST_F(GestureToolBarTest, ItemPreviewDroppedOutsideTheModelAppliesNothing) {
    startScene();
    tapTool(kToolHat);
    ToolDetailsView* table = bar().getDetailsTable();
    ASSERT_TRUE(table);
    engine::TableViewCell* cell = table->getTableView()->cellAtIndex(1);
    ASSERT_TRUE(cell);
    const engine::Size size = table->cellSizeForTable(table->getTableView());
    // The press goes in the middle of cell 1, which is the hat index expected after the successful
    // drop.
    const Vec2 press = cell->convertToWorldSpace({size.width / 2, size.height / 2});
    const engine::Rect modelBox = model().boundingBox();

    // Feeds the drag as a short sideways move out of the cell and then a jump to the drop point,
    // with a frame after each event so that the scene can respond before the next one.
    auto dragTo = [&](Vec2 drop) {
        touches().touchBegan(1, press);
        runFrames(1);
        touches().touchMoved(1, press + Vec2{-20, 0});
        runFrames(1);
        touches().touchMoved(1, drop);
        runFrames(1);
        touches().touchEnded(1, drop);
        runFrames(1);
    };
    // The preview's centre stands at the finger: far below-left of the model.
    dragTo({modelBox.origin.x + 2, modelBox.origin.y - 200});
    EXPECT_EQ(model().getCurrentHatIdx(), 0);
    EXPECT_EQ(model().getHatSprite(), nullptr);

    // Read after the failed drop, so the difference below belongs to the successful one. The count
    // runs through 0, 1 and 2, so from 2 it goes back to 0.
    const int count = bar().getSelectionCount();
    dragTo(kFace);
    EXPECT_EQ(model().getCurrentHatIdx(), 1);
    EXPECT_EQ(bar().getSelectionCount(), (count + 1) % 3);
    EXPECT_TRUE(game::VXAudio::sound.findConParam("Common:choose_02"));
}

} // namespace
