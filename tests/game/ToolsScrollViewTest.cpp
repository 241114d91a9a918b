// The tool bar itself: pages and dots, the opening scroll, the bar sliding down and up, the tools
// that act at once, the praise count and the answers to the details table.
#include "game/ToolsScrollViewFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "engine/ui/Menu.h"
#include "game/play/PageSprite.h"

namespace {

using engine::Vec2;
using namespace game;

// Adds nothing to the fixture and only gives the tests their suite name. Director, clock and game
// state are reset around each test, so no page, count or recorded sound carries over from one test
// to the next.
class ToolsScrollViewTest : public toolstest::ToolsScrollViewFixture {};

// Builds the scene by hand because `startScene` runs 1.1 s and would skip past the opening scroll
// that is checked here.
TEST_F(ToolsScrollViewTest, SetUpBuildsPagesOfTheModeAndTakesTouchesAfterTheOpeningScroll) {
    engine::Scene* scene = ToolTestScene::createScene(-1);
    ASSERT_TRUE(scene);
    // `bar()` dereferences `layer_`, which is null until this assignment, so it must come before
    // the first use of the helper.
    layer_ = static_cast<ToolTestScene*>(scene->children().front());
    engine::Director::instance().runWithScene(scene);
    runFrames(1);
    const int freePages = bar().getPageCount();
    // An assert rather than an expectation, because `dots[1]` is read further down and needs at
    // least two pages.
    ASSERT_GT(freePages, 1);
    EXPECT_EQ(static_cast<int>(bar().getPageDots().size()), freePages);
    // The opening scroll runs from the last page to the first in 1.0 s; no touches until then.
    EXPECT_LT(bar().getScrollView()->contentOffset().x, -bar().getBar()->contentSize().width);
    // The point lies on the bar, so a count of zero means the bar refused the touch, not that the
    // touch missed it. The touch is still ended, which leaves id 1 free for later.
    touches().touchBegan(1, {384, 60});
    EXPECT_EQ(touches().activeTouchCount(), 0u);
    touches().touchEnded(1, {384, 60});
    // Together with the single frame above this makes 61 frames, just past the 1.0 s scroll.
    runFor(1.0);
    EXPECT_FLOAT_EQ(bar().getScrollView()->contentOffset().x, 0);
    EXPECT_TRUE(bar().isTouchEnabled());
    EXPECT_TRUE(bar().getPageDots().front()->isSelected());

    // The dots are a row centred on the bar, 5 points apart.
    const auto& dots = bar().getPageDots();
    const float width = bar().getBar()->contentSize().width;
    const float left = dots.front()->position().x, right = dots.back()->position().x;
    EXPECT_NEAR((left + right) / 2, width / 2, 0.01f);
    // Positions are dot centres, so one step is a full dot width plus the gap of 5.
    EXPECT_NEAR(dots[1]->position().x - left, dots[0]->contentSize().width + 5, 0.01f);

    // Setting up the same bar again closes it to touches once more, as at the first start.
    bar().setupWithMode(0); // the first copy-mode level shows fewer pages
    EXPECT_LT(bar().getPageCount(), freePages);
    EXPECT_FALSE(bar().isTouchEnabled());
}

TEST_F(ToolsScrollViewTest, LastPageTipComesOnceWithItsSound) {
    startScene();
    engine::Node* target = engine::Node::create();
    target->setContentSize({40, 40});
    layer_->addChild(target);
    // The target must be set before the swipes, since reaching the last page is what triggers the
    // tip and clears the pointer.
    bar().setLastPageTipTarget(target);
    while (bar().getCurrentPage() < bar().getPageCount()) swipe(1, {600, 60}, {400, 60});
    EXPECT_EQ(bar().lastPageTipTarget(), nullptr);
    EXPECT_EQ(target->childCount(), 1u) << "the tip particles";
    EXPECT_GT(target->numberOfRunningActions(), 0u);
    // Proves the sound was recorded the first time. Without this, the check for its absence after
    // the reset could pass for the wrong reason.
    ASSERT_TRUE(VXAudio::sound.findConParam("Common:button04"));
    VXAudio::sound.reset();
    // One page back and one forward again, so the last page is reached a second time, now with no
    // target set.
    swipe(1, {200, 60}, {400, 60});
    swipe(1, {600, 60}, {400, 60});
    EXPECT_EQ(target->childCount(), 1u);
    EXPECT_FALSE(VXAudio::sound.findConParam("Common:button04"));
}

TEST_F(ToolsScrollViewTest, SlidingDownHidesTheBarFromTouchesAndTheButtonBringsItBack) {
    startScene();
    const Vec2 onBar{384, 60};
    ASSERT_TRUE(bar().isInBgContainer(onBar));
    bar().bgGoDown();
    runFor(0.2);
    EXPECT_FALSE(bar().isInBgContainer(onBar));
    // The centre is worked out after the slide, so it is the icon's present place and not the one
    // it had while the bar was up.
    EXPECT_FALSE(bar().isInBgContainer(iconCentre(kToolLipglossBrush)));
    EXPECT_TRUE(bar().isBarDown());
    // Half the height is added because the position is read as the bar's centre; the sum is the
    // top edge, the strip that stays in view.
    const float barTop = bar().getBar()->position().y + bar().getBar()->contentSize().height / 2;
    EXPECT_NEAR(barTop, ToolsScrollView::kDownVisiblePoints, 0.01f);
    EXPECT_TRUE(bar().getSlideButton()->getActionByTag(ToolsScrollView::kBounceTag));

    // The slide button (a menu item, asked before the bar) brings it back up.
    SoundMenuItem* button = bar().getSlideButton();
    // Taken before the half second of bouncing, so the tap also shows that the button can still be
    // hit at this point while it moves.
    const Vec2 at = button->parent()->convertToWorldSpace(button->position());
    runFor(0.5);
    tap(1, at);
    runFor(0.2);
    EXPECT_FALSE(bar().isBarDown());
    EXPECT_TRUE(bar().isInBgContainer(onBar));
    EXPECT_EQ(bar().getSlideButton()->getActionByTag(ToolsScrollView::kBounceTag), nullptr);

    bar().setUIShow(false);
    EXPECT_FALSE(bar().getSlideButton()->isVisible());
    EXPECT_EQ(bar().getSlideButton()->getActionByTag(ToolsScrollView::kBounceTag), nullptr) << "no bounce";
    bar().setUIShow(true);
    EXPECT_TRUE(bar().getSlideButton()->isVisible());
}

TEST_F(ToolsScrollViewTest, BackgroundBorderAndParticleToolsCycleAndCountPraise) {
    startScene();
    ToolIconSprite* background = bar().findIcon(kToolBackground);
    ToolIconSprite* border = bar().findIcon(kToolBorder);
    ToolIconSprite* particle = bar().findIcon(kToolParticle);
    ASSERT_TRUE(background && border && particle);

    // The clicks step through 1 to 16 and the 17th returns to 0. The count wraps at three, so 16
    // counted choices leave 1.
    for (int n = 1; n <= 17; ++n) bar().onToolIconClicked(background);
    EXPECT_EQ(bar().getBackgroundNumber(), 0);
    // 16 counted choices (number 0 is not praised): 16 mod 3.
    EXPECT_EQ(bar().getSelectionCount(), 16 % 3);
    EXPECT_TRUE(VXAudio::sound.findConParam("Random:003"));
    EXPECT_TRUE(VXAudio::sound.findConParam("Common:choose_02"));
    // The 18th click starts the next round at number 1. Comparing textures relies on the cache
    // giving the same object for the same name.
    bar().onToolIconClicked(background);
    EXPECT_EQ(layer_->background()->texture(), engine::TextureCache::instance().addImage("mgl_bg1.jpg"));

    // Twelve clicks reach the last border; the 13th goes back to 0, which takes the texture away.
    for (int n = 1; n <= 12; ++n) bar().onToolIconClicked(border);
    EXPECT_EQ(layer_->border()->texture(), engine::TextureCache::instance().addImage("mgl_border12.png"));
    bar().onToolIconClicked(border);
    EXPECT_EQ(bar().getBorderNumber(), 0);
    EXPECT_EQ(layer_->border()->texture(), nullptr);

    bar().onToolIconClicked(particle);
    EXPECT_EQ(bar().getParticleNumber(), 1);
    EXPECT_TRUE(model().getModelParticle());
    EXPECT_EQ(bar().getDetailsTable(), nullptr) << "tools that act at once open no table";
}

TEST_F(ToolsScrollViewTest, CameraToolWorksOncePerSetUp) {
    startScene();
    testsupport::LogCapture log;
    ToolIconSprite* camera = bar().findIcon(kToolCamera);
    ASSERT_TRUE(camera);
    bar().onToolIconClicked(camera);
    EXPECT_FALSE(bar().isCameraAllowed());
    runFor(1.0);
    EXPECT_TRUE(log.contains("ToolTestScene: camera"));
    // Comparing the total number of lines shows that the second click logs nothing at all, not
    // just no camera line.
    const size_t before = log.lines().size();
    bar().onToolIconClicked(camera);
    runFor(1.0);
    EXPECT_EQ(log.lines().size(), before);
    bar().setupWithMode(-1);
    EXPECT_TRUE(bar().isCameraAllowed());
}

TEST_F(ToolsScrollViewTest, TappingTheToolOfTheOpenTableClosesItAndOpensNothing) {
    startScene();
    tapTool(kToolHat);
    ASSERT_TRUE(bar().getDetailsTable());
    // The result tells the two cases apart: true when the click only closes the open table, false
    // when it moves on to another tool.
    EXPECT_TRUE(bar().onToolIconClicked(&icon(kToolHat)));
    EXPECT_EQ(bar().getDetailsTable(), nullptr);
    // Another tool's table waits for the old one to slide out.
    tapTool(kToolHat);
    // No frame runs between this click and the checks, so the bar must already report the new
    // table as its own.
    EXPECT_FALSE(bar().onToolIconClicked(&icon(kToolHairStyle)));
    ASSERT_TRUE(bar().getDetailsTable());
    EXPECT_EQ(bar().getDetailsTable()->getToolType(), kToolHairStyle);
}

TEST_F(ToolsScrollViewTest, TableChoicesReachTheModel) {
    startScene();
    struct Case {
        ToolsType tool;
        int cell;
        std::function<int(ModelSprite&)> read;
    };
    const Case cases[] = {
        {kToolRougeStyle, 2, [](ModelSprite& m) { return m.getCurrentRougeIdx(); }},
        {kToolEyeshadowStyle, 1, [](ModelSprite& m) { return m.getCurrentEyeshadowIdx(); }},
        {kToolEyelashStyle, 2, [](ModelSprite& m) { return m.getCurrentEyelashIdx(); }},
        {kToolEyebrowStyle, 1, [](ModelSprite& m) { return m.getCurrentEyebrowIdx(); }},
        {kToolLipglossStyle, 3, [](ModelSprite& m) { return m.getCurrentLipglossIdx(); }},
        {kToolFaceFlower, 2, [](ModelSprite& m) { return m.getCurrentFaceflowerIdx(); }},
        {kToolHairStyle, 3, [](ModelSprite& m) { return m.getCurrentHairTypeIdx(); }},
        {kToolHat, 1, [](ModelSprite& m) { return m.getCurrentHatIdx(); }},
        {kToolEarring, 2, [](ModelSprite& m) { return m.getCurrentEarringIdx(); }},
        {kToolNecklace, 1, [](ModelSprite& m) { return m.getCurrentNecklaceIdx(); }},
        {kToolPupil, 2, [](ModelSprite& m) { return m.getCurrentPupilIdx(); }},
        {kToolClothes, 2, [](ModelSprite& m) { return m.getCurrentClothesIdx(); }},
        {kToolSkin, 2, [](ModelSprite& m) { return static_cast<int>(m.getSkinType()); }},
        {kToolHairDye, 0, [](ModelSprite& m) { return m.getCurrentHairColorIdx(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Read afresh for each row, because the same bar is used throughout and its count carries
        // on.
        const int count = bar().getSelectionCount();
        VXAudio::sound.reset();
        // Calls the answer to a table choice directly, so no table has to be opened or scrolled
        // for each tool.
        bar().callBackForTDVClicked(c.tool, c.cell, {255, 255, 255}, -1);
        runFrames(1);
        EXPECT_EQ(c.read(model()), c.cell);
        // Skin counts from cell 0, the others from cell 1. With the cells listed, only hair dye at
        // cell 0 leaves the count alone.
        const bool praised = c.tool == kToolSkin ? c.cell >= 0 : c.cell > 0;
        EXPECT_EQ(bar().getSelectionCount(), praised ? (count + 1) % 3 : count);
        EXPECT_TRUE(VXAudio::sound.findConParam("Common:choose_02"));
    }
    // Clothes is not the last row, so this also shows that the skin and hair dye choices after it
    // leave the bar down.
    EXPECT_TRUE(bar().isBarDown()) << "choosing clothes slides the bar down";

    // A value that names no tool answers nothing, not even a sound.
    VXAudio::sound.reset();
    bar().callBackForTDVClicked(static_cast<ToolsType>(30), 1, {255, 255, 255}, -1);
    EXPECT_FALSE(VXAudio::sound.findConParam("Common:choose_02"));
}

TEST_F(ToolsScrollViewTest, PraiseSoundEveryThirdChoice) {
    startScene();
    // Clears sounds recorded so far. The first two calls bring the count to 1 and 2 in silence;
    // the third plays the praise and wraps it to 0.
    VXAudio::sound.reset();
    bar().playRandSoundWithSeledCount(true);
    bar().playRandSoundWithSeledCount(true);
    EXPECT_FALSE(VXAudio::sound.findConParam("Random:002"));
    bar().playRandSoundWithSeledCount(true);
    EXPECT_TRUE(VXAudio::sound.findConParam("Random:002"));
    EXPECT_EQ(bar().getSelectionCount(), 0);
}

TEST_F(ToolsScrollViewTest, ToolOffsetsByRange) {
    const std::pair<int, Vec2> cases[] = {{10, {-21, 21}}, {12, {-26, 50}}, {16, {-47, 36}}, {17, {-51, 0}},
                                          {20, {-20, 30}}, {21, {-50, 5}},  {22, {-4, -7}},  {1, {0, 0}},
                                          {23, {0, 0}},    {59, {0, 0}}};
    // The tool number is streamed into the message because every row fails on the same line. Tools
    // 1, 23 and 59 stand for those without an offset.
    for (const auto& [tool, offset] : cases)
        EXPECT_EQ(ToolsScrollView::getToolOffset(static_cast<ToolsType>(tool)), offset) << tool;
}

} // namespace
