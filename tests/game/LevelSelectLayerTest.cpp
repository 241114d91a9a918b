/*
 * Drives the level select pop-up through the director's touches, the back key and stepped time,
 * then checks its layout, unlocking, paging, tapping, closing and clipping. The tests seed stored
 * star counts, unlock flags and the last page first and call open() after that, because the pop-up
 * settles its page and its newly opened level while it opens. Time then moves in chosen slices, so
 * a check can fall before, during or after an animation. Results are read from the node tree, the
 * recorded audio calls, the settings store and the static last page, which outlives a pop-up and
 * so is reset between openings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/SettingsStore.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/levels/LevelPresentation.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/play/PageSprite.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::LevelOption;
using game::LevelSelectLayer;

// A screen beneath the pop-up that claims every touch reaching it.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() {
        return engine::createWith(new TouchRecorder, [](TouchRecorder* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        // Stays at 0 as long as the pop-up swallows its touches, which is what the tests compare
        // it with.
        ++touches;
        return true;
    }
    int touches = 0;
};

// Level 4 gives "LevelOption_4_starCount". The keys are spelled out here instead of being taken
// from the game, so a changed key there shows up as a failing test and not as players' lost
// progress.
std::string starKey(int level) { return "LevelOption_" + std::to_string(level) + "_starCount"; }
std::string enabledKey(int level) { return "LevelOption_" + std::to_string(level) + "_isEnabled"; }

// The level select on a running scene over a touch-recording start screen, with the build's
// pictures and sounds, empty stored settings and a fresh process's last page.
class LevelSelectLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The skip returns from SetUp at once, leaving scene_ and screen_ null. The test body is
        // then not run but TearDown still is, so TearDown must not touch either pointer.
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::MultiResolutionSupport::setMultiResolutionEnable();
        // The function captures this fixture and would outlive it, which is why TearDown puts an
        // empty one back. Built on now(), it moves with the time the tests step through.
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        // The page is static and would carry over from an earlier test. 0 stands for no page
        // remembered yet, as the paging cases below show.
        LevelSelectLayer::setLastPage(0);
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        screen_ = TouchRecorder::create();
        // Without this the recorder would get no touches at all, and the checks that its count is
        // 0 would prove nothing.
        screen_->setTouchEnabled(true);
        scene_->addChild(screen_);
    }
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        LevelSelectLayer::setLastPage(0);
        GameTest::TearDown();
    }

    // The position in the list is the level: {3, 0, 2} stores 3 for level 0, 0 for level 1 and 2
    // for level 2. Levels beyond the list are not written, so they keep whatever an earlier call
    // stored.
    static void setStars(std::initializer_list<int> stars) {
        int level = 0;
        for (int n : stars) engine::SettingsStore::instance().setInteger(starKey(level++), n);
    }

    // Opens the way the start screen does: constructed, initialised, added with its tag.
    LevelSelectLayer* open() {
        auto* layer = new LevelSelectLayer;
        if (!layer->init()) {
            // ADD_FAILURE is used because the ASSERT macros need a function returning void. The
            // test carries on after it, so callers check the result for null themselves.
            ADD_FAILURE() << "the level select did not build";
            layer->release();
            return nullptr;
        }
        screen_->addChild(layer, LevelSelectLayer::kZOrder, LevelSelectLayer::kTag);
        // Drops the reference from new and leaves the screen as the owner. The returned pointer is
        // borrowed and must not be used once the pop-up has left the screen, unless a RefPtr holds
        // it.
        layer->release();
        return layer;
    }
    // Closes and lets it go, so that its page is kept for the next one.
    void closeAndRemove(LevelSelectLayer* layer) {
        engine::RefPtr<LevelSelectLayer> kept(layer); // asked after it removed itself
        layer->close();
        runFor(0.3);
        // A failure here leaves this helper only; the calling test goes on.
        ASSERT_EQ(layer->parent(), nullptr) << "removed after its shrink";
        // Lets the sounds of the next opening be counted from zero.
        audio().clearCalls();
    }

    static auto& touches() { return engine::Director::instance().touchDispatcher(); }
    void tap(Vec2 at) {
        // No frame runs between the press and the lift, so a tap tests the state of that very
        // instant, such as the middle of a slide.
        touches().touchBegan(1, at);
        touches().touchEnded(1, at);
    }
    // A finger put down at `from`, moved in steps of one frame to `to` and lifted there.
    void drag(Vec2 from, Vec2 to) {
        touches().touchBegan(1, from);
        for (int step = 1; step <= 6; ++step) {
            // Each step is measured from the start, so rounding does not add up: a drag of -120
            // passes -20, -40 and so on to -120, and the finger rests one frame at the end before
            // it lifts.
            touches().touchMoved(1, from + (to - from) * (static_cast<float>(step) / 6));
            runFrames(1);
        }
        touches().touchEnded(1, to);
    }
    static Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->contentSize();
        // The conversion takes in scale and scroll offset at the moment of the call, so a point
        // worked out before a page turn no longer lies on its tile afterwards.
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // Matches any part of the path and counts since the last clearCalls(), so a test that needs a
    // count for one action clears the calls before it.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            if (call.path.find(file) != std::string::npos) ++count;
        return count;
    }
    static bool locked(LevelOption* tile) { return tile->getChildByTag(LevelOption::kLockMaskTag) != nullptr; }
    template <class T>
    static std::size_t countOf(engine::Node* parent) {
        std::size_t n = 0;
        // Looks at direct children only; a match adds 1 and a failed cast adds 0.
        for (engine::Node* child : parent->children()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    static std::vector<game::PageSprite*> dotsOf(LevelSelectLayer* layer) {
        std::vector<game::PageSprite*> dots;
        for (engine::Node* child : layer->selectBg()->children())
            if (auto* dot = dynamic_cast<game::PageSprite*>(child)) dots.push_back(dot);
        return dots;
    }
    // Gives 0 when no dot is selected and the page when exactly one is. A second selected dot
    // turns the result into -1, and it stays -1 for further ones, so comparing with a page also
    // proves that no other dot is lit.
    static int selectedDot(LevelSelectLayer* layer) {
        int selected = 0;
        for (game::PageSprite* dot : dotsOf(layer))
            if (dot->isSelected()) selected = selected ? -1 : dot->getPage();
        return selected;
    }

    engine::Scene* scene_ = nullptr;
    // Owned by the scene. A change of screens removes it, so a test that reads it after that needs
    // its own RefPtr.
    TouchRecorder* screen_ = nullptr;
};

TEST_F(LevelSelectLayerTest, LaysOutTheBodyTilesDotsAndCloseButton) {
    setStars({2});
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(played("sound/popup.mp3"), 1u);
    EXPECT_EQ(layer->opacity(), 180);
    // The opening starts enlarged at 1.1 and settles to 1 within 0.2 s. Positions on the screen
    // taken earlier would still be off by that scale.
    EXPECT_FLOAT_EQ(layer->scale(), 1.1f);
    runFor(0.2);
    EXPECT_NEAR(layer->scale(), 1.0f, 1e-4);

    EXPECT_EQ(layer->selectBg()->position(), (Vec2{384, 556}));
    EXPECT_EQ(layer->scrollView()->position(), (Vec2{34, 161}));
    EXPECT_EQ(layer->scrollView()->viewSize(), (engine::Size{486, 726}));
    // Three pages side by side, each as wide as the window: 3 * 486 = 1458.
    EXPECT_EQ(layer->scrollView()->containerSize(), (engine::Size{1458, 726}));
    EXPECT_FALSE(layer->scrollView()->isTouchEnabled());
    EXPECT_EQ(layer->closeButton()->position(), (Vec2{506, 932}));
    EXPECT_FALSE(layer->closeButton()->scaleEffect());
    EXPECT_FALSE(layer->closeButton()->playClickSound());

    struct Place {
        int level;
        Vec2 at;
    };
    // Six tiles fill a page, in two columns 228 apart, and each page lies 486 further right. Level
    // 7 is the second tile of page 2, so x = 361 + 486 = 847; level 12 is the first of page 3, so
    // x = 133 + 2 * 486 = 1105. Levels 4, 11 and 17 pin the bottom row at y = 98.
    for (Place p : {Place{0, {133, 578}}, Place{1, {361, 578}}, Place{4, {133, 98}}, Place{7, {847, 578}},
                    Place{11, {847, 98}}, Place{12, {1105, 578}}, Place{17, {1333, 98}}}) {
        ASSERT_NE(layer->levelOption(p.level), nullptr);
        EXPECT_EQ(layer->levelOption(p.level)->position(), p.at) << "level " << p.level;
    }

    // Dots one step (dot width + 5) apart around the body's middle + 8, 140 up from its bottom.
    std::vector<game::PageSprite*> dots = dotsOf(layer);
    ASSERT_EQ(dots.size(), 3u);
    const float width = dots[0]->contentSize().width;
    const float middle = layer->selectBg()->contentSize().width / 2 + 8;
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(dots[j]->getPage(), j + 1);
        EXPECT_EQ(dots[j]->zOrder(), j + 1);
        EXPECT_TRUE(dots[j]->isLevelSelectStyle());
        // With j - 1 the three dots fall one step left of the middle, on it and one step right.
        // This relies on dotsOf() returning them in page order.
        EXPECT_FLOAT_EQ(dots[j]->position().x, middle + (width + 5) * static_cast<float>(j - 1));
        EXPECT_FLOAT_EQ(dots[j]->position().y, dots[j]->contentSize().height / 2 + 140);
    }

    // A played tile: thumbnail, its stars on the band, no mask.
    LevelOption* tile = layer->levelOption(0);
    auto& cache = engine::TextureCache::instance();
    EXPECT_EQ(tile->texture(), cache.textureForKey("lsl_frame.png"));
    const engine::Size size = tile->contentSize();
    engine::Node* band = nullptr;
    bool thumbnail = false;
    for (engine::Node* child : tile->children()) {
        // The unchecked cast relies on every child of a played tile being a sprite. If tiles gain
        // a child of another kind, this needs a dynamic_cast.
        auto* sprite = static_cast<engine::Sprite*>(child);
        if (sprite->texture() == cache.textureForKey("lsl_starbg.png")) band = sprite;
        if (sprite->texture() == cache.textureForKey("lsl_tm_0.png"))
            thumbnail = sprite->zOrder() == 2 && sprite->position() == Vec2{size.width / 2, size.height / 2};
    }
    EXPECT_TRUE(thumbnail);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->position(), (Vec2{size.width / 2, size.height + 12}));
    // One child for each of the 2 stars stored for level 0.
    ASSERT_EQ(band->children().size(), 2u);
    EXPECT_EQ(band->children()[0]->position(), (Vec2{19, 23}));
    EXPECT_EQ(band->children()[1]->position(), (Vec2{71, 35}));
    EXPECT_FALSE(locked(tile));
    // Level 0 has stars and level 1 is the next to open, so level 2 is the first tile that stays
    // locked.
    engine::Node* mask = layer->levelOption(2)->getChildByTag(LevelOption::kLockMaskTag);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->zOrder(), 3);
    EXPECT_EQ(mask->position(), (Vec2{size.width / 2 + 1, size.height / 2 + 7}));
}

TEST_F(LevelSelectLayerTest, AFreshInstallationSlidesToPageOneWithOnlyLevelZeroOpen) {
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->curPage(), 1);
    EXPECT_FALSE(layer->isScrollReady());
    // -972 is two page widths of 486. The current page is already 1 while the strip still shows
    // page 3, so curPage() tells where the slide is going and not where it is.
    EXPECT_EQ(layer->scrollView()->contentOffset(), (Vec2{-972, 0})) << "starts at the last page";
    runFor(0.5);
    const float halfway = layer->scrollView()->contentOffset().x;
    EXPECT_GT(halfway, -972.0f);
    EXPECT_LT(halfway, 0.0f);
    tap(centreOf(layer->levelOption(0))); // ignored while sliding
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    // Brings the total to 1.05 s, just past the end of the slide.
    runFor(0.55);
    EXPECT_TRUE(layer->isScrollReady());
    EXPECT_EQ(layer->scrollView()->contentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(selectedDot(layer), 1);

    LevelOption* first = layer->levelOption(0);
    EXPECT_TRUE(first->isAvailable());
    EXPECT_FALSE(locked(first));
    EXPECT_NE(first->scale(), 1.0f) << "the open level breathes";
    for (int level = 1; level < LevelSelectLayer::kLevelCount; ++level) {
        EXPECT_FALSE(layer->levelOption(level)->isAvailable()) << level;
        EXPECT_TRUE(locked(layer->levelOption(level))) << level;
    }
    EXPECT_EQ(countOf<engine::ParticleSystem>(first), 0u) << "level 0 has no unlock burst";
    EXPECT_EQ(played("Common_unlock"), 0u);
    // Level 0 is open by rule and needs no stored flag; the flag records levels that were unlocked
    // by playing.
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey(enabledKey(0)));
    EXPECT_EQ(screen_->touches, 0);
}

TEST_F(LevelSelectLayerTest, TheNextLevelUnlocksOnceWithABurst) {
    setStars({1});
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isScrollReady()) << "no slide when a level has just opened";
    // Stored as the pop-up opens, while the mask is still on the tile. Closing before the burst
    // has played therefore leaves the level unlocked.
    EXPECT_TRUE(engine::SettingsStore::instance().getBool(enabledKey(1)));
    LevelOption* second = layer->levelOption(1);
    EXPECT_TRUE(locked(second));
    // The checks bracket the unlock: silent at 0.45 s, sound and burst by 0.55 s with the mask
    // still on and taps ignored, mask gone by 1.05 s.
    runFor(0.45);
    EXPECT_EQ(played("Common_unlock"), 0u);
    runFor(0.1);
    EXPECT_EQ(played("Common_unlock"), 1u);
    EXPECT_EQ(countOf<engine::ParticleSystem>(second), 1u);
    EXPECT_TRUE(locked(second));
    tap(centreOf(second)); // still locked: nothing
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    runFor(0.5);
    EXPECT_FALSE(locked(second));
    EXPECT_TRUE(second->isAvailable());
    EXPECT_TRUE(locked(layer->levelOption(2)));
    closeAndRemove(layer);

    // The unlock is remembered across launches: no second burst.
    relaunch();
    // The test process goes on running, so the static page is put back by hand to what a new
    // launch starts with.
    LevelSelectLayer::setLastPage(0);
    layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->levelOption(1)->isAvailable());
    EXPECT_FALSE(locked(layer->levelOption(1)));
    runFor(1.5);
    EXPECT_EQ(played("Common_unlock"), 0u);
    EXPECT_EQ(countOf<engine::ParticleSystem>(layer->levelOption(1)), 0u);
}

TEST_F(LevelSelectLayerTest, OpensOnTheLastPageOrThePageOfANewlyOpenedLevel) {
    struct Case {
        const char* name;
        int lastPage;
        bool level6Unlocked;
        int page;
        bool slides;
    };
    // A newly opened level decides the page first, then the remembered page; with neither, the
    // strip slides to page 1. Level 6 is the first tile of page 2, so its first opening beats a
    // remembered page 1. Once its flag is stored it no longer counts as new, and page 3 is kept.
    for (Case c : {Case{"level 6 opens for the first time", 0, false, 2, false},
                   Case{"closed on page 3 before", 3, false, 3, false},
                   Case{"closed on page 1, level 6 opens", 1, false, 2, false},
                   Case{"level 6 was opened before, first opening", 0, true, 1, true},
                   Case{"level 6 was opened before, closed on page 3", 3, true, 3, false}}) {
        SCOPED_TRACE(c.name);
        auto& settings = engine::SettingsStore::instance();
        // Levels 0 to 5 all have stars, which makes level 6 the next to open.
        setStars({3, 3, 2, 1, 1, 2});
        // Must be written for each case, as the case before has left the flag true. A stored false
        // counts like a level never unlocked.
        settings.setBool(enabledKey(6), c.level6Unlocked);
        LevelSelectLayer::setLastPage(c.lastPage);
        LevelSelectLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->curPage(), c.page);
        EXPECT_EQ(layer->isScrollReady(), !c.slides);
        // Long enough for the slide as well as for the unlock sound at about half a second.
        runFor(1.1);
        EXPECT_EQ(layer->scrollView()->contentOffset(), LevelSelectLayer::pageOffset(c.page));
        EXPECT_EQ(selectedDot(layer), c.page);
        EXPECT_TRUE(layer->levelOption(6)->isAvailable());
        EXPECT_EQ(played("Common_unlock"), c.level6Unlocked ? 0u : 1u);
        closeAndRemove(layer);
        EXPECT_EQ(LevelSelectLayer::lastPage(), c.page) << "the page is kept for the next opening";
    }
}

TEST_F(LevelSelectLayerTest, PlayedLevelsStayOpenAndCorruptStarCountsAreShownSafely) {
    // Level 1 has no stars, level 2 has; levels 3 and 4 hold values no grading writes.
    setStars({3, 0, 2, -4, 9});
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    runFor(1.2);
    struct Expect {
        int level;
        bool available;
        std::size_t stars;
    };
    // Level 1 is the lowest level without stars and so the one open level. Level 3 stays locked
    // although level 2 has stars, as -4 counts as none and the open place is taken; level 5 stays
    // locked after level 4 for the same reason. The 9 of level 4 is shown as 3 stars.
    for (Expect e : {Expect{0, true, 3}, Expect{1, true, 0}, Expect{2, true, 2}, Expect{3, false, 0},
                     Expect{4, true, 3}, Expect{5, false, 0}}) {
        LevelOption* tile = layer->levelOption(e.level);
        EXPECT_EQ(tile->isAvailable(), e.available) << "level " << e.level;
        EXPECT_EQ(locked(tile), !e.available) << "level " << e.level;
        std::size_t stars = 0;
        // Finds the star band by its z-order of 1. Without a band the count stays 0, the same as
        // for an empty one.
        for (engine::Node* child : tile->children())
            if (child->zOrder() == 1) stars = child->children().size();
        EXPECT_EQ(stars, e.stars) << "level " << e.level;
    }
    EXPECT_TRUE(engine::SettingsStore::instance().getBool(enabledKey(1))) << "level 1 is the open level";
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey(enabledKey(3)));
    EXPECT_TRUE(logged(starKey(4)));
    // Only shown clamped: what is stored is left alone.
    EXPECT_EQ(engine::SettingsStore::instance().getInteger(starKey(4)), 9);
    EXPECT_EQ(engine::SettingsStore::instance().getInteger(starKey(3)), -4);
}

TEST_F(LevelSelectLayerTest, DragsFollowTheFingerAndTurnAtMostOnePage) {
    setStars({1, 1});
    // With level 2 already unlocked and page 1 remembered, there is neither a burst nor a slide,
    // so the pop-up takes drags as soon as it has settled.
    engine::SettingsStore::instance().setBool(enabledKey(2), true);
    LevelSelectLayer::setLastPage(1);
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    runFor(0.3);
    const Vec2 start{400, 500};

    // Following the finger.
    touches().touchBegan(1, start);
    touches().touchMoved(1, start + Vec2{-60, 30});
    EXPECT_EQ(layer->scrollView()->contentOffset(), (Vec2{-60, 0})) << "only the horizontal part counts";
    // Coming back from -60 to -50 shows that the offset follows the finger's present place and not
    // the farthest point it reached.
    touches().touchMoved(1, start + Vec2{-50, 0});
    touches().touchEnded(1, start + Vec2{-50, 0});
    runFor(0.2);
    EXPECT_EQ(layer->curPage(), 1) << "50 points slide back";
    EXPECT_EQ(layer->scrollView()->contentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(played("whoosh"), 0u);

    struct Swipe {
        float dx;
        int page;
        bool glides;
    };
    // The rows build on each other, each starting on the page the last one left: 1 to 2, 2 to 3,
    // no page after 3, back to 2, and 99 points too short to turn. The least distance for a turn
    // thus lies above 99 and at most at 120. Reordering the rows changes the expected pages.
    for (Swipe s : {Swipe{-120, 2, true}, Swipe{-300, 3, true}, Swipe{-150, 3, false}, Swipe{130, 2, true},
                    Swipe{99, 2, false}}) {
        SCOPED_TRACE(s.dx);
        audio().clearCalls();
        drag(start, start + Vec2{s.dx, 0});
        runFor(1.1); // the slide, and the glide sound's one-second play
        EXPECT_EQ(layer->curPage(), s.page);
        EXPECT_EQ(selectedDot(layer), s.page);
        EXPECT_EQ(layer->scrollView()->contentOffset(), LevelSelectLayer::pageOffset(s.page));
        EXPECT_EQ(played("whoosh"), s.glides ? 1u : 0u);
    }

    // A drag that begins outside the body moves nothing.
    drag({10, 10}, {10 - 200, 10});
    runFor(0.2);
    EXPECT_EQ(layer->curPage(), 2);
    EXPECT_EQ(screen_->touches, 0) << "every touch is swallowed";
}

TEST_F(LevelSelectLayerTest, ATapOnAnOpenTileStartsItsPresentation) {
    setStars({2});
    LevelSelectLayer::setLastPage(1);
    engine::RefPtr<TouchRecorder> start(screen_); // kept to see it go
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    runFor(1.2);
    LevelOption* played1 = layer->levelOption(0);

    tap(centreOf(layer->levelOption(2))); // locked
    // 12 points are too many for a tap and too few to turn the page, so neither a presentation nor
    // page 2 may follow.
    drag(centreOf(played1), centreOf(played1) + Vec2{12, 0}); // moved too far for a tap
    runFor(0.2);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    EXPECT_EQ(layer->curPage(), 1);

    // Pressed: grey; lifted: white again.
    const Vec2 pressAt = centreOf(played1);
    touches().touchBegan(1, pressAt);
    EXPECT_EQ(played1->color(), (engine::Color3B{200, 200, 200}));
    // The tile's pictures are tinted one by one, so a child left out would stand out white on a
    // grey tile.
    for (engine::Node* child : played1->children()) EXPECT_EQ(child->color(), (engine::Color3B{200, 200, 200}));
    // 9 across and 3 up is about 9.5 points in all and still counts as a tap, though the strip
    // follows the finger in the meantime.
    touches().touchMoved(1, pressAt + Vec2{9, 3});
    EXPECT_EQ(layer->scrollView()->contentOffset(), (Vec2{9, 0}));
    touches().touchEnded(1, pressAt + Vec2{9, 3});
    EXPECT_EQ(played1->color(), (engine::Color3B{255, 255, 255}));
    ASSERT_EQ(countOf<game::LoadingLayer>(scene_), 1u);
    EXPECT_EQ(played("Common_button02"), 1u) << "Main:003";
    // Level 1 has been unlocked by now and would start its own presentation if the touch reached
    // it. The single presentation for level 0 below shows that it did not.
    tap(centreOf(layer->levelOption(1))); // behind the curtain
    runFor(4.0);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    EXPECT_EQ(start.get()->parent(), nullptr) << "the start screen is gone";
    game::LevelPresentation* next = nullptr;
    int presentations = 0;
    for (engine::Node* child : scene_->children())
        if (auto* found = dynamic_cast<game::LevelPresentation*>(child)) {
            next = found;
            ++presentations;
        }
    ASSERT_EQ(presentations, 1);
    EXPECT_EQ(next->levelIdx(), 0);
    EXPECT_EQ(LevelSelectLayer::lastPage(), 1);
}

TEST_F(LevelSelectLayerTest, TheBackKeyAndTheCloseButtonCloseItOnce) {
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        audio().clearCalls();
        LevelSelectLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        runFor(1.2);
        if (backKey) {
            // Two presses without a frame between them, then a third and a direct close() during
            // the shrink, must add up to one closing with one sound.
            engine::Director::instance().dispatchBackKey();
            engine::Director::instance().dispatchBackKey();
        } else {
            tap(centreOf(layer->closeButton()));
        }
        runFor(0.1);
        engine::Director::instance().dispatchBackKey();
        layer->close();
        EXPECT_GT(layer->scale(), 1.0f) << "shrinking away (growing to 1.1)";
        EXPECT_EQ(played("sound/close.mp3"), 1u);
        // Completes 0.25 s since the closing began, by which time the pop-up has left the screen.
        runFor(0.15);
        EXPECT_EQ(screen_->getChildByTag(LevelSelectLayer::kTag), nullptr);
        EXPECT_EQ(screen_->touches, 0);
        // Gives the removed pop-up a frame to be let go before its page is read.
        runFrames(1);
        EXPECT_EQ(LevelSelectLayer::lastPage(), 1);
        // Back to 0, so that the 1 read in the second round must come from that round's closing.
        LevelSelectLayer::setLastPage(0);
    }
}

TEST_F(LevelSelectLayerTest, LooksLikeAChooser) {
    setStars({3, 2, 1});
    LevelSelectLayer::setLastPage(1);
    if (engine::Sprite* background = engine::Sprite::create("start_bg.jpg")) {
        background->setPosition({384, 576});
        screen_->addChild(background, -1);
    }
    LevelSelectLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Outlasts the growth at the opening and the unlocking of level 3, which is new here and lies
    // on page 1, so the picture shows the settled state.
    runFor(1.5);
    engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1152);
    ASSERT_NE(canvas, nullptr);
    canvas->beginWithClear(1, 1, 1, 1);
    scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    engine::Image image = canvas->newImage();
    // The picture is written only when the variable names a directory. The copy is changed for the
    // file, while the image compared below stays as it was drawn.
    if (const char* dir = std::getenv("BELVORA_LOOK_DIR")) {
        engine::Image copy = image;
        copy.unpremultiply();
        copy.saveToFile(std::string(dir) + "/level-select.png", engine::ImageFormat::Png);
    }
    // The strip is clipped to its window: page 2's first tile, whose centre is on the screen just
    // right of the body, is not drawn.
    const Vec2 hidden = layer->levelOption(6)->convertToWorldSpace({100, 90});
    // A point beyond the canvas width could not be read back as a pixel.
    ASSERT_LT(hidden.x, 768.0f);
    // Points count upwards from the bottom and image rows downwards from the top, so y = 500 is
    // read from row 1151 - 500 = 651.
    const int x = static_cast<int>(hidden.x) - 2, y = 1151 - static_cast<int>(hidden.y);
    const engine::Color4B shown = image.pixel(x, y);
    // No frame runs between the two drawings, so the clip is the one thing that differs. If both
    // pixels were equal, the first drawing would not have shown that the clip hides the tile.
    layer->scrollView()->setClippingToBounds(false);
    canvas->beginWithClear(1, 1, 1, 1);
    scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    EXPECT_NE(canvas->newImage().pixel(x, y), shown) << "the tile would show there without the clip";
}

} // namespace
