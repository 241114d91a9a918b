// The start screen: its photo wall and buttons, the entrance with and without the level select,
// the first-play guide driven by the play record, the pop-ups it opens and refreshes after, the
// back key, and leaving for free mode and the title screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/PictureSprite.h"
#include "game/play/GameRandom.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/HomePageScene.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

namespace {

using engine::Director;
using engine::Rect;
using engine::Vec2;
using game::DirectHandle;
using game::PictureLocalHandle;
using game::StartLayer;

// Looks at direct children only, and accepts subclasses of T as well. A null node gives an empty
// list, so a failed lookup can be passed straight in.
template <class T>
std::vector<T*> childrenOf(engine::Node* node) {
    std::vector<T*> found;
    if (!node) return found;
    for (engine::Node* child : node->children())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// Returns the first match in child order, or null when there is none.
template <class T>
T* childOf(engine::Node* node) {
    std::vector<T*> found = childrenOf<T>(node);
    return found.empty() ? nullptr : found.front();
}

// Goes through the shared cache, so the same name gives the same texture object and tests can tell
// which picture a sprite shows by comparing pointers.
engine::Texture2D* picture(const std::string& name) { return engine::TextureCache::instance().addImage(name); }

// Evaluates each argument once and reports both axes. Write the expected place as Vec2(x, y): the
// preprocessor would split a braced {x, y} at its comma.
#define EXPECT_PLACE(actual, expected)                                      \
    do {                                                                    \
        const Vec2 a_ = (actual), e_ = (expected);                          \
        EXPECT_NEAR(a_.x, e_.x, 0.01f) << #actual;                          \
        EXPECT_NEAR(a_.y, e_.y, 0.01f) << #actual;                          \
    } while (false)

// The start screen on a running scene with the build's pictures and sounds, a recording host,
// button taps timed in frame time and an empty photo wall in the temporary writable folder.
class StartLayerTest : public gametest::GameTest {
protected:
    // Much of what the start screen reads is static and outlives a test: the last click time, the
    // photo locations and the level page. These are reset before the scene is made. The places
    // expected in the tests belong to this 720 by 1280 frame.
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::QVUtils::setHostBridge(&host_);
        game::SoundMenuItem::s_lastClickTime = 0;
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        PictureLocalHandle::forgetPhotosLocationDic();
        game::LevelSelectLayer::setLastPage(0);
        Director::instance().setFrameSize({720, 1280});
        engine::Device::setLanguage(engine::LanguageType::English);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        scene_ = engine::Scene::create();
        Director::instance().runWithScene(scene_);
    }
    // The clock lambda captured this fixture and must go before it does; the photo locations are
    // forgotten so that the next test does not see this one's wall.
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        PictureLocalHandle::forgetPhotosLocationDic();
        GameTest::TearDown();
    }

    // Builds the screen as the loading layer does (initialised, then added, back key on).
    StartLayer* show(bool openLevelSelect = false) {
        // Tests may call show several times; clearing the scene keeps an earlier start screen from
        // receiving touches or being counted.
        scene_->removeAllChildren();
        auto* layer = new StartLayer(openLevelSelect);
        EXPECT_TRUE(layer->init());
        // Gives up the creator's reference, leaving the scene as the owner once the layer is
        // added.
        layer->autorelease();
        scene_->addChild(layer);
        layer->setBackKeyEnabled(true);
        start_ = now();
        return layer;
    }
    // Runs to a mark counted from the last show(), whatever was run before: after runUntil(1.6),
    // runUntil(8.05) runs 6.45 s more. Marks must not go backwards.
    void runUntil(double seconds) { runFor(seconds - (now() - start_)); }

    void tap(Vec2 at) {
        auto& touches = Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    // Uses the middle of the bounding box, not the node's position: a photo button's position is
    // the middle of its top edge, where a touch could miss. The box is in the parent's space,
    // hence the parent's conversion.
    static Vec2 placeOf(engine::Node* node) {
        const Rect box = node->boundingBox();
        return node->parent()->convertToWorldSpace({box.midX(), box.midY()});
    }

    // The files of the effects started so far, in order.
    std::vector<std::string> effects() {
        std::vector<std::string> files;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect)) files.push_back(call.path);
        return files;
    }
    // Counts since the recording began, so callers compare with an earlier count. Keep the
    // "sound/" in the name: "2.mp3" alone would also match "sound/12.mp3".
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const std::string& path : effects()) count += path.find(file) != std::string::npos;
        return count;
    }

    // Writes only the file, under the name the photo store uses for that number. The photo must
    // still be queued with addWaitIdx to be offered for a frame.
    void writePhoto(int n, engine::Color4B colour) {
        engine::Image image(327, 485);
        image.fill(colour);
        ASSERT_TRUE(image.saveToFile(PictureLocalHandle::getPhotoNameWithAbleIdx(n), engine::ImageFormat::Jpeg));
    }
    static std::string photoPath(int n) { return PictureLocalHandle::getPhotoNameWithAbleIdx(n); }

    gametest::RecordingHost host_;
    engine::Scene* scene_ = nullptr;
    // Frame time of the last show(), the zero point for runUntil.
    double start_ = 0;
};

TEST_F(StartLayerTest, PhotoWallShowsSavedPhotosUnderTheBackgroundAndDefaultsElsewhere) {
    // Frame 2 holds photo 3; frame 3 names photo 5, whose file is gone.
    writePhoto(3, {200, 40, 40, 255});
    // Each photo is queued and then moved from waiting place 1 into its frame. The first move
    // empties the queue, so photo 5 is at place 1 again for the second.
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(3));
    ASSERT_TRUE(PictureLocalHandle::switchWaitToFrame(1, 2));
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(5));
    ASSERT_TRUE(PictureLocalHandle::switchWaitToFrame(1, 3));

    StartLayer* start = show();
    ASSERT_NE(start->photoMenu(), nullptr);
    EXPECT_EQ(start->photoMenu()->touchPriority(), -1);
    EXPECT_EQ(start->photoMenu()->zOrder(), 10);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Rect frame = StartLayer::getPhotoBtnRectWithIdx(i);
        engine::Sprite* photo = start->photoAt(i);
        ASSERT_NE(photo, nullptr);
        // Photos lie at 3 down to 0, frame 1's on top, all below the photo menu at 10 and the
        // frame picture at 11.
        EXPECT_EQ(photo->zOrder(), 4 - i);
        EXPECT_PLACE(photo->anchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_PLACE(photo->position(), Vec2(frame.midX(), frame.maxY() + 22));
        const engine::Size size = photo->contentSize();
        // The larger ratio fills the frame completely and lets the other side overflow. A 327 by
        // 485 photo in a 159 by 161 frame would take 159/327 = 0.486 rather than 161/485 = 0.332,
        // and stand about 236 high.
        EXPECT_FLOAT_EQ(photo->scale(), std::max(frame.size.width / size.width, frame.size.height / size.height));
        const std::string expected = i == 2 ? photoPath(3) : "photo_defFrame" + std::to_string(i) + ".jpg";
        EXPECT_EQ(photo->texture(), picture(expected)) << expected;

        // The tag is the frame number, which is how a button is matched to its photo.
        engine::Node* button = start->photoMenu()->getChildByTag(i);
        ASSERT_NE(button, nullptr);
        EXPECT_PLACE(button->position(), Vec2(frame.midX(), frame.maxY()));
        EXPECT_NEAR(button->boundingBox().size.width, frame.size.width, 0.01f);
        EXPECT_NEAR(button->boundingBox().size.height, frame.size.height, 0.01f);
    }
    // Numbers outside 1 to 4 still give a usable rectangle: 0 gives that of frame 4.
    EXPECT_EQ(StartLayer::getPhotoBtnRectWithIdx(0), StartLayer::getPhotoBtnRectWithIdx(4));
    EXPECT_EQ(StartLayer::getPhotoBtnRectWithIdx(9), Rect(475, 853, 159, 161));

    EXPECT_PLACE(start->freeButton()->position(), Vec2(222, 343));
    EXPECT_PLACE(start->copyButton()->position(), Vec2(547, 339));
    EXPECT_EQ(start->modeMenu()->zOrder(), 13);
    ASSERT_NE(start->sideMenu(), nullptr);
    EXPECT_EQ(start->sideMenu()->zOrder(), 55);
    EXPECT_EQ(start->sideMenu()->cameraButton(), nullptr);
    EXPECT_EQ(start->sideMenu()->delegate(), start);
    // The room behind the photos, the frames in front of them.
    bool roomBehind = false, framesInFront = false;
    // These sprites are found by their texture; the flags collect over all children, so their
    // order does not matter.
    for (engine::Sprite* sprite : childrenOf<engine::Sprite>(start)) {
        roomBehind |= sprite->texture() == picture("start_bg.png") && sprite->zOrder() < 0;
        framesInFront |= sprite->texture() == picture("start_frames.png") && sprite->zOrder() == 11;
    }
    EXPECT_TRUE(roomBehind);
    EXPECT_TRUE(framesInFront);
}

TEST_F(StartLayerTest, EntranceFadesInWithAWelcomeOrOpensTheLevelSelectAfterOneSecond) {
    for (bool openLevelSelect : {false, true}) {
        SCOPED_TRACE(openLevelSelect ? "from the grading pop-up" : "from the title screen");
        // Audio calls add up over both passes, so the second pass compares with the count left by
        // the first.
        const std::size_t welcomes = played("sound/2.mp3");
        StartLayer* start = show(openLevelSelect);
        EXPECT_EQ(start->modeMenu()->opacity(), openLevelSelect ? 255 : 0);
        runFrames(1);
        EXPECT_EQ(played("sound/2.mp3"), welcomes + (openLevelSelect ? 0u : 1u)); // "Main:008"
        runUntil(0.75);
        if (!openLevelSelect) {
            // A band around the half, 127, shows that the fade is under way without fixing its
            // exact frame.
            EXPECT_GT(start->modeMenu()->opacity(), 100);
            EXPECT_LT(start->modeMenu()->opacity(), 160);
            // The buttons get the fade from the menu, so their displayed opacity is compared, not
            // their own.
            EXPECT_EQ(start->freeButton()->displayedOpacity(), start->modeMenu()->opacity());
        }
        // The checks at 0.95 and 1.05 s enclose the moment at which the level select opens.
        runUntil(0.95);
        EXPECT_EQ(start->getChildByTag(StartLayer::kPopupTag), nullptr);
        runUntil(1.05);
        engine::Node* popup = start->getChildByTag(StartLayer::kPopupTag);
        if (openLevelSelect) {
            // A cast of a null pointer is null too, so this also covers a pop-up that never came.
            ASSERT_NE(dynamic_cast<game::LevelSelectLayer*>(popup), nullptr);
            EXPECT_EQ(popup->zOrder(), 66);
        } else {
            EXPECT_EQ(popup, nullptr);
        }
        runUntil(1.6);
        EXPECT_EQ(start->modeMenu()->opacity(), 255);
    }
    EXPECT_FALSE(audio().callsOf(engine::AudioOperation::PlayMusic).empty());
    EXPECT_NE(audio().callsOf(engine::AudioOperation::PlayMusic).back().path.find("BGM_mainPage"), std::string::npos);
}

// The limits start outside the expected range and are narrowed by each frame of both buttons
// together. The tolerance of 0.003 allows for frames that fall just beside the turning points.
TEST_F(StartLayerTest, ModeButtonsBreatheBetweenOneAndOnePointZeroSeven) {
    StartLayer* start = show();
    float low = 2, high = 0;
    for (int frame = 0; frame < 150; ++frame) {
        runFrames(1);
        for (auto* button : {start->freeButton(), start->copyButton()}) {
            low = std::min(low, button->scale());
            high = std::max(high, button->scale());
        }
    }
    EXPECT_NEAR(low, 1.0f, 0.003f);
    EXPECT_NEAR(high, 1.07f, 0.003f);
}

// One play record and the tips it should lead to. storedTip is the tip saved before the screen
// opens, not the first one shown.
struct GuideCase {
    const char* name;
    bool copyPlayed, freePlayed;
    int storedTip;
    int tips[3]; // of the first three sparkles
};

// A parameterised suite needs its own fixture class, because TEST_F and TEST_P may not share one
// suite name; this one keeps the whole set-up of the start screen tests.
class StartGuideTest : public StartLayerTest, public ::testing::WithParamInterface<GuideCase> {};

// The first corner and the next one of a tip's path round its element, and its first voice.
struct ExpectedPath {
    Vec2 c0, c1;
    const char* voice;
};

// Tip 0 circles the copy button, tip 1 the free button and tip 2 a photo frame. Only for tip 2 is
// the sparkle's position needed, because the frame is not known beforehand.
ExpectedPath pathFor(int tip, StartLayer* start, Vec2 at) {
    // Built from the unscaled content size: the buttons breathe up to 1.07, so a bounding box
    // would change from frame to frame.
    auto box = [](engine::Node* button) {
        const engine::Size size = button->contentSize();
        const Vec2 p = button->position();
        return Rect(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
    };
    if (tip == 0) {
        const Rect b = box(start->copyButton());
        return {{b.minX() + 33, b.minY() + 39}, {b.maxX() - 74, b.minY() + 39}, "sound/4.mp3"};
    }
    if (tip == 1) {
        const Rect b = box(start->freeButton());
        return {{b.minX() + 118, b.minY() + 43}, {b.maxX() - 52, b.minY() + 43}, "sound/3.mp3"};
    }
    for (int i = 1; i <= 4; ++i) { // the frame whose lower-left corner the sparkle starts from
        const Rect r = StartLayer::getPhotoBtnRectWithIdx(i);
        if (std::abs(at.x - r.minX()) < 0.01f && std::abs(at.y - r.minY()) < 0.01f)
            return {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, "sound/5.mp3"};
    }
    // No frame starts at this position; the impossible corner makes the caller's position checks
    // fail.
    return {{-1, -1}, {-1, -1}, "sound/5.mp3"};
}

TEST_P(StartGuideTest, SparklesCircleWhatThePlayRecordPointsAt) {
    const GuideCase& c = GetParam();
    // The seed changes from run to run and is printed, so that a failing run can be repeated with
    // the same random choices.
    const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    std::printf("GameRandom seed %u\n", seed);
    game::GameRandom::seed(seed);
    // The argument selects the mode: true records copy mode as played, false free mode.
    if (c.copyPlayed) DirectHandle::setPlayed(true);
    if (c.freePlayed) DirectHandle::setPlayed(false);
    DirectHandle::setDirectIdx(c.storedTip);

    // The longest side (a frame's 187 points in 0.5 s) in one frame.
    constexpr float kStep = 187.0f / 30 + 0.5f;
    StartLayer* start = show();
    // Sparkles are due 8, 14 and 20 s after the screen opens; nothing may show just before the
    // first.
    runUntil(7.95);
    EXPECT_EQ(start->guideNode(), nullptr);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("sparkle " + std::to_string(n + 1));
        const std::size_t before = effects().size();
        // Stops 0.05 s before each sparkle and then steps frame by frame, so its position is read
        // before it has moved far along the path.
        runUntil(8.0 + 6.0 * n - 0.05);
        ASSERT_EQ(effects().size(), before);
        // The frame the sparkle comes in (with its voices): it stands at its first corner.
        for (int frame = 0; frame < 6 && effects().size() == before; ++frame) runFrames(1);
        engine::ParticleSystem* sparkle = start->guideNode();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(childrenOf<engine::ParticleSystem>(start).size(), 1u); // the last one has gone
        EXPECT_EQ(sparkle->zOrder(), 15);
        EXPECT_EQ(DirectHandle::getDirectIdx(), c.tips[n]);
        const ExpectedPath path = pathFor(c.tips[n], start, sparkle->position());
        EXPECT_NEAR(sparkle->position().x, path.c0.x, kStep);
        EXPECT_NEAR(sparkle->position().y, path.c0.y, kStep);
        const std::vector<std::string> files = effects();
        // Fatal, because both new entries are indexed below: the tip's voice first, then the
        // chime.
        ASSERT_EQ(files.size(), before + 2);
        EXPECT_NE(files[before].find(path.voice), std::string::npos) << files[before];
        EXPECT_NE(files[before + 1].find("sound/Main_012.mp3"), std::string::npos) << files[before + 1];
        runFor(0.5); // one side of the path
        // The tolerance is two steps here, since both the start and the half second that follows
        // may be off by a frame.
        EXPECT_NEAR(sparkle->position().x, path.c1.x, 2 * kStep);
        EXPECT_NEAR(sparkle->position().y, path.c1.y, 2 * kStep);
    }
}

// With nothing played the guide stays on copy mode, and with only copy mode played on free mode.
// With both played it moves on in a circle: stored tip 1 gives 2, 0, 1. The lambda turns the case
// name into the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PlayRecords, StartGuideTest,
    ::testing::Values(GuideCase{"FreshInstallation", false, false, 0, {0, 0, 0}},
                      GuideCase{"OnlyCopyModePlayed", true, false, 0, {1, 1, 1}},
                      GuideCase{"BothPlayedContinuingFromTheStoredTip", true, true, 1, {2, 0, 1}}),
    [](const ::testing::TestParamInfo<GuideCase>& param) { return std::string(param.param.name); });

TEST_F(StartLayerTest, OpeningAPopUpRemovesOnlyItsOwnTipAndHoldsTheGuide) {
    // With both modes played, the guide steps to the tip after the stored one, which lets each
    // case choose its sparkle.
    DirectHandle::setPlayed(true);
    DirectHandle::setPlayed(false);
    struct Case {
        int storedTip; // the sparkle shows the next one
        bool viaCopyButton;
        bool sparkleRemoved;
    };
    // Stored tips 2, 1, 0 and 1 show tips 0, 2, 1 and 2. The copy button removes the copy tip and
    // a photo frame removes the frame tip; in the last two cases the pop-up belongs to another
    // tip, so the sparkle stays.
    const Case cases[] = {{2, true, true}, {1, false, true}, {0, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tip " + std::to_string(c.storedTip + 1) + (c.viaCopyButton ? " copy" : " frame"));
        // Stored before show(), so that the new screen's first sparkle already starts from it.
        DirectHandle::setDirectIdx(c.storedTip);
        StartLayer* start = show();
        runUntil(8.05);
        ASSERT_NE(start->guideNode(), nullptr);
        const int shownTip = DirectHandle::getDirectIdx();
        tap(c.viaCopyButton ? placeOf(start->copyButton()) : placeOf(start->photoMenu()->getChildByTag(1)));
        engine::Node* popup = start->getChildByTag(StartLayer::kPopupTag);
        ASSERT_NE(popup, nullptr);
        if (c.viaCopyButton) {
            EXPECT_NE(dynamic_cast<game::LevelSelectLayer*>(popup), nullptr);
        } else {
            auto* photos = dynamic_cast<game::PictureLayer*>(popup);
            ASSERT_NE(photos, nullptr);
            EXPECT_EQ(photos->zOrder(), 77);
            EXPECT_EQ(photos->frameIdx(), 1);
            EXPECT_EQ(photos->delegate(), start);
        }
        EXPECT_EQ(start->guideNode() == nullptr, c.sparkleRemoved);
        // While it is open no sparkle comes and the tip stays.
        const engine::ParticleSystem* kept = start->guideNode();
        // Runs past 14 and 20 s, when two more sparkles would have come without the pop-up.
        runUntil(21);
        EXPECT_EQ(start->guideNode(), kept);
        EXPECT_EQ(DirectHandle::getDirectIdx(), shownTip);
        // A second opening is refused while one is open.
        start->showCustomesPass();
        // Called directly rather than by tapping, so the refusal has to come from the methods
        // themselves.
        start->openPhotos(start->photoMenu()->getChildByTag(2));
        int popups = 0;
        for (engine::Node* child : start->children()) popups += child->tag() == StartLayer::kPopupTag;
        EXPECT_EQ(popups, 1);
    }
}

TEST_F(StartLayerTest, ChangedFrameShowsItsNewPhotoWithABurstAndAnUnchangedOneStays) {
    writePhoto(1, {30, 200, 60, 255});
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(1));
    StartLayer* start = show();
    runUntil(1.6);
    // The sprite is kept across the pop-up: the change must swap the texture of this same sprite,
    // at the same scale.
    engine::Sprite* photo = start->photoAt(3);
    const float scale = photo->scale();
    const std::size_t chimes = played("sound/Main_012.mp3");

    // Frame 3: the waiting photo tapped into the frame, then the pop-up closed.
    tap(placeOf(start->photoMenu()->getChildByTag(3)));
    auto* popup = dynamic_cast<game::PictureLayer*>(start->getChildByTag(StartLayer::kPopupTag));
    ASSERT_NE(popup, nullptr);
    // Gives the pop-up time to come in, and puts this tap and the next well apart for the buttons'
    // shared click interval.
    runFor(0.8);
    ASSERT_EQ(popup->thumbnails().size(), 1u);
    tap(placeOf(popup->thumbnails().front()));
    runFor(0.4);
    EXPECT_TRUE(popup->frameChanged());
    EXPECT_EQ(photo->texture(), picture("photo_defFrame3.jpg")); // not before the pop-up closes
    Director::instance().dispatchBackKey();
    runFor(0.3);
    EXPECT_EQ(start->getChildByTag(StartLayer::kPopupTag), nullptr);
    EXPECT_EQ(childrenOf<game::LoadingLayer>(scene_).size(), 0u); // the back key only closed it

    EXPECT_EQ(photo->texture(), picture(photoPath(1)));
    EXPECT_FLOAT_EQ(photo->scale(), scale);
    EXPECT_EQ(played("sound/Main_012.mp3"), chimes + 1); // "Main:007"
    const Rect frame = StartLayer::getPhotoBtnRectWithIdx(3);
    // Only about 3.1 s have passed since show(), so the guide's first sparkle is not due and a
    // particle system here can only be the burst.
    std::vector<engine::ParticleSystem*> bursts = childrenOf<engine::ParticleSystem>(start);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->zOrder(), 60);
    EXPECT_PLACE(bursts[0]->position(), Vec2(frame.midX(), frame.midY()));
    EXPECT_TRUE(bursts[0]->isAutoRemoveOnFinish());

    // Frame 4 opened and closed without a change: its default picture stays, nothing bursts.
    start->onPictureLayerClose(4, false);
    EXPECT_EQ(start->photoAt(4)->texture(), picture("photo_defFrame4.jpg"));
    // No frame has run since the last count, so the first burst is still there and a second one
    // would make two.
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(start).size(), 1u);
    EXPECT_EQ(played("sound/Main_012.mp3"), chimes + 1);
}

TEST_F(StartLayerTest, BackKeyClosesTheInfoPopUpFirstThenGoesToTheTitleScreen) {
    StartLayer* start = show();
    runUntil(1.6);
    start->sideMenu()->gotoRate(nullptr);
    ASSERT_NE(childOf<game::InfoDialog>(start->sideMenu()), nullptr);
    // Counted with the dialog already open. The single click expected below covers both back keys,
    // so closing the dialog must not play this sound.
    const std::size_t clicks = played("sound/button.mp3");

    Director::instance().dispatchBackKey();
    runFor(0.3);
    EXPECT_EQ(childOf<game::InfoDialog>(start->sideMenu()), nullptr);
    EXPECT_TRUE(childrenOf<game::LoadingLayer>(scene_).empty());
    EXPECT_FALSE(start->isLeaving());

    Director::instance().dispatchBackKey();
    // Leaving starts within the key press itself; the loading layer then takes over and replaces
    // the screen in the 3.3 s below.
    EXPECT_TRUE(start->isLeaving());
    EXPECT_EQ(childrenOf<game::LoadingLayer>(scene_).size(), 1u);
    EXPECT_EQ(played("sound/button.mp3"), clicks + 1); // "Common:button02"
    runFor(3.3);
    // The start screen has been removed by now, so it is looked up in the scene and the old
    // pointer is not used.
    EXPECT_EQ(childOf<StartLayer>(scene_), nullptr);
    EXPECT_NE(childOf<game::HomePageScene>(scene_), nullptr);
}

TEST_F(StartLayerTest, FreeButtonLeavesOnceForFreeMode) {
    StartLayer* start = show();
    runUntil(1.6);
    const std::size_t voices = played("sound/Main_012.mp3");
    tap(placeOf(start->freeButton()));
    start->freePlay(); // a second request while leaving
    // Going home is refused as well once leaving has begun; otherwise a second loading layer would
    // appear.
    start->callBackForHome();
    EXPECT_TRUE(start->isLeaving());
    EXPECT_EQ(childrenOf<game::LoadingLayer>(scene_).size(), 1u);
    // The voice is recorded only once a frame has run after the tap.
    runFrames(1);
    EXPECT_EQ(played("sound/Main_012.mp3"), voices + 1); // "Main:004"
    runFor(3.3);
    EXPECT_EQ(childOf<StartLayer>(scene_), nullptr);
    EXPECT_NE(childOf<game::MainGameLayer>(scene_), nullptr);
    // Free mode now counts as played, which is what the guide reads to choose its next tip.
    EXPECT_TRUE(DirectHandle::isPlayed(false));
}

} // namespace
