// The title screen: its layout on different screens and languages, its timeline, what touches
// and the back key do, the sound switch, the changing background, the music and leaving it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApplication.h"
#include "game/app/GameEntry.h"
#include "game/app/LaunchScene.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/BuildLinks.h"
#include "game/bridge/QVUtils.h"
#include "game/screens/HomePageScene.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

namespace {

using engine::Director;
using engine::Vec2;
using game::HomePageScene;
using game::SoundMenuItem;

// Looks only at the node's direct children, in their order there, and dynamic_cast also matches
// subclasses of T. A null node gives an empty list, so a test can pass a lookup that may have
// failed and still get a plain failed expectation.
template <class T>
std::vector<T*> childrenOf(engine::Node* node) {
    std::vector<T*> found;
    if (!node) return found;
    for (engine::Node* child : node->children())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// Gives the first match, or null when there is none, so tests use it both to fetch a layer and to
// check that one has gone.
template <class T>
T* childOf(engine::Node* node) {
    std::vector<T*> found = childrenOf<T>(node);
    return found.empty() ? nullptr : found.front();
}

// Null covers both a missing node and one that is not a sprite. Comparing the result with
// picture() compares pointers, so two textures match when they are the same cached object, not
// when they merely look alike.
engine::Texture2D* textureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->texture() : nullptr;
}

// Positions computed in another order of operations may differ in the last bits.
#define EXPECT_PLACE(actual, expected)                                      \
    do {                                                                    \
        const Vec2 a_ = (actual), e_ = (expected);                          \
        EXPECT_NEAR(a_.x, e_.x, 0.01f) << #actual;                          \
        EXPECT_NEAR(a_.y, e_.y, 0.01f) << #actual;                          \
    } while (false)

// Goes through the shared cache and may load the picture itself. Tests that ask whether something
// has been loaded already use textureForKey instead, because this call would spoil the answer.
engine::Texture2D* picture(const std::string& name) { return engine::TextureCache::instance().addImage(name); }

// What a node and everything below it show and do: type, place, look, texture, actions.
std::string describe(const engine::Node* node, int depth = 0) {
    // snprintf cuts a line that does not fit at 319 characters, and whatever is cut off is not
    // compared. Enlarge the buffer when adding fields to the format.
    char line[320];
    // A node that is not a sprite prints a null texture and a zero rectangle, so the same format
    // serves both kinds.
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    std::snprintf(line, sizeof line, "%*s%s z%d tag%d at %.3f,%.3f anchor %.2f,%.2f scale %.3f opacity %d %s size %.1fx%.1f "
                  "texture %p rect %.1f,%.1f %.1fx%.1f actions %zu\n",
                  depth * 2, "", typeid(*node).name(), node->zOrder(), node->tag(), node->position().x, node->position().y,
                  node->anchorPoint().x, node->anchorPoint().y, node->scale(), node->opacity(),
                  node->isVisible() ? "shown" : "hidden", node->contentSize().width, node->contentSize().height,
                  static_cast<const void*>(sprite ? sprite->texture() : nullptr),
                  sprite ? sprite->textureRect().origin.x : 0.f, sprite ? sprite->textureRect().origin.y : 0.f,
                  sprite ? sprite->textureRect().size.width : 0.f, sprite ? sprite->textureRect().size.height : 0.f,
                  node->numberOfRunningActions());
    std::string text = line;
    // Children follow their parent, indented two spaces a level. The order of siblings is part of
    // the text, so two trees with the same nodes in another order compare as different.
    for (const engine::Node* child : node->children()) text += describe(child, depth + 1);
    return text;
}

// The title screen on a running scene with the build's pictures and sounds, a recording host and
// button taps timed in frame time.
class HomePageTest : public gametest::GameTest {
protected:
    // GTEST_SKIP returns from here at once and the test body does not run, but TearDown still
    // does. It therefore has to work when the host and the clock were never set.
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::QVUtils::setHostBridge(&host_);
        // Buttons read frame time here instead of real time, so pauses made with runFor count
        // between taps. The offset puts the first tap about 1000 seconds after a last click time
        // of 0, so it does not look like a quick second click.
        SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
    }
    void TearDown() override {
        // The clock lambda holds this fixture's pointer, so it is taken out before the fixture is
        // destroyed.
        SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }

    // Builds the screen for a screen of `frame` pixels in the device language `language`.
    HomePageScene* show(engine::Size frame = {720, 1280}, engine::LanguageType language = engine::LanguageType::English) {
        // Frame size and language are set before initScene because the screen is laid out there,
        // and the expected places and pictures depend on both.
        Director::instance().setFrameSize(frame);
        engine::Device::setLanguage(language);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        scene_ = HomePageScene::initScene();
        Director::instance().runWithScene(scene_);
        // Taken once the scene is running, so the times given to runUntil count from the showing
        // of this screen, even when one test shows several.
        start_ = now();
        return childOf<HomePageScene>(scene_);
    }
    // Runs frames until `seconds` after the screen was shown.
    void runUntil(double seconds) { runFor(seconds - (now() - start_)); }

    // Press and release come with no frame between them, so frame time stands still during a tap.
    // The id tells fingers apart when a test keeps others down.
    void tap(Vec2 at, int id = 1) {
        auto& touches = Director::instance().touchDispatcher();
        touches.touchBegan(id, at);
        touches.touchEnded(id, at);
    }
    // The node must have a parent, since its position is in the parent's space. The result is in
    // the world space that tap() hands to the dispatcher.
    static Vec2 placeOf(engine::Node* node) { return node->parent()->convertToWorldSpace(node->position()); }

    // Counts the effects recorded so far whose path contains the text. The count is a running
    // total, so a test that cares about one step compares it with an earlier value. Music is not
    // included.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            count += call.path.find(file) != std::string::npos;
        return count;
    }
    // A running total too. In these tests action 16 is expected after the back key asks to leave,
    // and 63 after the parents or privacy button is tapped.
    std::size_t requestsOf(int action) const {
        std::size_t count = 0;
        for (const auto& request : host_.requests) count += request.action == action;
        return count;
    }

    // A spot that no button covers.
    static constexpr Vec2 kEmptySpot{384, 500};
    // SetUp gives QVUtils the address of this member. googletest makes a new fixture for each
    // test, so requests do not carry over from one to the next.
    gametest::RecordingHost host_;
    engine::Scene* scene_ = nullptr;
    double start_ = 0;
};

// The expected places are worked out from the visible rectangle and the buttons' real sizes, so
// the test follows the rules of the layout rather than fixed coordinates for one screen.
TEST_F(HomePageTest, ButtonsSitWhereTheScreenShapeAndLanguagePutThem) {
    struct Case {
        const char* name;
        engine::Size frame;
        engine::LanguageType language;
        float soundFromRight; // the sound button's x is ox + vw - this
        float playInset;
        const char* suffix; // of the pictures that carry text
    };
    // The second and third rows each change one thing from the first. The 3:4 frame moves the
    // sound button from 220 to 190 points off the right edge; Chinese widens the play button's
    // inset from 30 to 100 and switches the pictures with text to their _cn files.
    const Case cases[] = {
        {"9:16 English", {720, 1280}, engine::LanguageType::English, 220, 30, ""},
        {"3:4 English", {768, 1024}, engine::LanguageType::English, 190, 30, ""},
        {"9:16 Chinese", {720, 1280}, engine::LanguageType::Chinese, 220, 100, "_cn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene of the previous case before the frame size and language change.
        Director::instance().reset();
        HomePageScene* home = show(c.frame, c.language);
        ASSERT_NE(home, nullptr);
        Vec2 o = Director::instance().visibleOrigin();
        engine::Size v = Director::instance().visibleSize();

        EXPECT_PLACE(home->titlePos(), Vec2(o.x + v.width / 2, o.y + v.height / 2 + 265));
        EXPECT_PLACE(home->homeBg()->position(), Vec2(o.x + v.width / 2, o.y + v.height / 2));
        // The small bottom buttons stand whole on the screen, 12 points in from its edges.
        const engine::Size info = home->infoButton()->boundingBox().size;
        const engine::Size sound = home->soundButton()->boundingBox().size;
        // Positions are centres, hence the half sizes. An info button 80 points wide would be
        // centred at o.x + 52, leaving its left edge at o.x + 12.
        EXPECT_PLACE(placeOf(home->infoButton()), Vec2(o.x + info.width / 2 + 12, o.y + info.height / 2 + 12));
        EXPECT_PLACE(placeOf(home->soundButton()),
                     Vec2(o.x + v.width - c.soundFromRight, o.y + sound.height / 2 + 12));

        SoundMenuItem* play = home->playButton();
        // The bounding box includes the scale, so the inset holds for the enlarged button. A
        // picture 200 points wide measures 215 here, and with an inset of 30 its centre lies 137.5
        // points from the right edge.
        engine::Size playSize = play->boundingBox().size; // at its starting scale 1.075
        EXPECT_FLOAT_EQ(play->scale(), 1.075f);
        EXPECT_PLACE(placeOf(play), Vec2(o.x + v.width - playSize.width / 2 - c.playInset, o.y + v.height / 2 - 230));
        // The button has its final place from the start but is invisible and disabled; the
        // timeline test below checks when that changes.
        EXPECT_FALSE(play->isEnabled());
        EXPECT_EQ(play->opacity(), 0);

        engine::Size parents = home->parentsButton()->boundingBox().size;
        EXPECT_PLACE(placeOf(home->parentsButton()),
                  Vec2(o.x + parents.width / 2 + 15, o.y + v.height - parents.height / 2 - 15));
        engine::Size privacy = home->privacyButton()->boundingBox().size;
        EXPECT_PLACE(placeOf(home->privacyButton()),
                  Vec2(o.x + v.width - privacy.width / 2 - 15, o.y + v.height - privacy.height / 2 - 20));

        const std::string suffix = c.suffix;
        EXPECT_EQ(textureOf(play->normalImage()), picture("home_play" + suffix + ".png"));
        EXPECT_EQ(textureOf(home->parentsButton()->normalImage()), picture("home_parents" + suffix + ".png"));
        bool titleFound = false;
        // The title is recognised by its place and its texture together, since the background and
        // other sprites are direct children as well.
        for (engine::Sprite* sprite : childrenOf<engine::Sprite>(home))
            titleFound |= sprite->position() == home->titlePos() && sprite->texture() == picture("home_title" + suffix + ".png");
        EXPECT_TRUE(titleFound);
        // The privacy picture has no language variant, so the suffix is left out on purpose.
        EXPECT_EQ(textureOf(home->privacyButton()->normalImage()), picture("home_privacy.png"));
    }
}

TEST_F(HomePageTest, TheTimelineGreetsShowsThePlayButtonAndOnlyThenTakesTapsAnywhere) {
    HomePageScene* home = show();
    ASSERT_NE(home, nullptr);

    // Each event is checked 0.05 seconds before and after its time. Here that pins the greeting
    // and the back key to about 0.5 seconds, further down the play button's fade to 1.5 and its
    // enabling to 2.5.
    runUntil(0.45);
    Director::instance().dispatchBackKey(); // not listening yet
    tap(kEmptySpot);
    EXPECT_EQ(requestsOf(16), 0u);
    EXPECT_EQ(played("sound/1.mp3"), 0u);

    runUntil(0.55);
    EXPECT_EQ(played("sound/1.mp3"), 1u); // "HomePage:001"
    EXPECT_TRUE(home->isBackKeyEnabled());

    runUntil(1.45);
    EXPECT_EQ(played("Common_button4.mp3"), 0u);
    runUntil(1.55);
    EXPECT_EQ(played("Common_button4.mp3"), 1u); // the play button starts fading in
    EXPECT_GT(home->playButton()->opacity(), 0);

    // By now the play button is already fading in, so this shows that being visible is not enough:
    // neither a tap on it nor one beside it may start the game yet.
    runUntil(2.45);
    tap(kEmptySpot);
    tap(placeOf(home->playButton()));
    EXPECT_FALSE(home->isEntering());
    EXPECT_FALSE(home->playButton()->isEnabled());
    EXPECT_TRUE(childrenOf<engine::ParticleSystem>(home).empty());

    runUntil(2.55);
    EXPECT_TRUE(home->playButton()->isEnabled());
    EXPECT_EQ(home->playButton()->opacity(), 255);
    // The two effects are told apart by place and z order: 60 points above the title at z 4, and
    // by the play button at z 6.
    ASSERT_EQ(childrenOf<engine::ParticleSystem>(home).size(), 2u);
    bool logoFound = false, playFound = false;
    for (engine::ParticleSystem* p : childrenOf<engine::ParticleSystem>(home)) {
        logoFound |= p->position() == home->titlePos() + Vec2(0, 60) && p->zOrder() == 4;
        playFound |= p->position() == home->playButton()->position() + Vec2(10, 80) && p->zOrder() == 6;
    }
    EXPECT_TRUE(logoFound && playFound);

    // Pulsing between 1.025 and 1.075.
    float low = 2, high = 0;
    // The starting values 2 and 0 lie outside the pulse, so the first frame replaces both. Eighty
    // frames must include both ends of the swing, and the tolerance of 0.003 allows for frames
    // that fall just beside an extreme.
    for (int frame = 0; frame < 80; ++frame) {
        runFrames(1);
        low = std::min(low, home->playButton()->scale());
        high = std::max(high, home->playButton()->scale());
    }
    EXPECT_NEAR(low, 1.025f, 0.003f);
    EXPECT_NEAR(high, 1.075f, 0.003f);

    tap(kEmptySpot);
    EXPECT_TRUE(home->isEntering());
    // The loading layer is a child of the scene, next to the title screen and not inside it.
    EXPECT_EQ(childrenOf<game::LoadingLayer>(scene_).size(), 1u);
    EXPECT_EQ(played("Common_button02.mp3"), 1u); // "Common:button03"

    // The change of screen happens within the same scene object, so scene_ stays usable. The home
    // pointer must not be used from here on, because that layer has left the scene.
    runFor(3.3);
    EXPECT_EQ(childOf<HomePageScene>(scene_), nullptr);
    auto* next = childOf<game::StartLayer>(scene_);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->wantsLevelSelect());
}

TEST_F(HomePageTest, FingersBesideThePlayButtonTapLeaveOnlyOnce) {
    HomePageScene* home = show();
    runUntil(2.6);
    // Three fingers in one frame: one on the play button, two beside it.
    auto& touches = Director::instance().touchDispatcher();
    // Fingers 2 and 3 are pressed but not lifted, and no frame runs in between. Whichever touch
    // starts the game, the later ones must find it entering already and add no second loading
    // layer or sound.
    touches.touchBegan(2, kEmptySpot);
    tap(placeOf(home->playButton()));
    touches.touchBegan(3, {100, 900});
    EXPECT_TRUE(home->isEntering());
    EXPECT_EQ(home->playButton()->numberOfRunningActions(), 0u); // the pulse has stopped
    EXPECT_EQ(childrenOf<game::LoadingLayer>(scene_).size(), 1u);
    EXPECT_EQ(played("Common_button02.mp3"), 1u);
}

// Every tap here comes after 2.5 seconds, when a tap on an empty spot would start the game. A
// small button that let its touch through would therefore show up in the two checks at the end.
TEST_F(HomePageTest, SmallButtonsActWithoutStartingTheGame) {
    HomePageScene* home = show();
    runUntil(2.6);

    tap(placeOf(home->parentsButton()));
    ASSERT_EQ(requestsOf(63), 1u);
    // lastArgs belongs to the latest request, so it is read right after each tap and before the
    // next button sends its own.
    EXPECT_NE(host_.lastArgs().find(game::BuildLinks::kForParentsPage), std::string::npos) << host_.lastArgs();
    // SoundMenuItem keeps its last click time in a static member shared by its buttons, so the
    // taps are spaced out in frame time.
    runFor(0.5);
    tap(placeOf(home->privacyButton()));
    ASSERT_EQ(requestsOf(63), 2u);
    EXPECT_NE(host_.lastArgs().find(game::BuildLinks::kPrivacyPolicyPage), std::string::npos) << host_.lastArgs();
    EXPECT_NE(host_.lastArgs().find("bId"), std::string::npos) << host_.lastArgs();
    runFor(0.5);
    tap(placeOf(home->soundButton()));
    EXPECT_TRUE(game::VXUtils::getIsBGMusicMute());
    runFor(0.5);
    tap(placeOf(home->infoButton()));
    engine::Node* dialog = home->getChildByTag(HomePageScene::kInfoDialogTag);
    ASSERT_NE(dynamic_cast<game::InfoDialog*>(dialog), nullptr);
    EXPECT_EQ(dialog->zOrder(), 888);
    // With the pop-up open a tap beside its card reaches the pop-up, not the title screen.
    tap(kEmptySpot);

    EXPECT_FALSE(home->isEntering());
    EXPECT_TRUE(childrenOf<game::LoadingLayer>(scene_).empty());
}

TEST_F(HomePageTest, BackKeyClosesTheInfoPopUpFirstThenAsksToLeave) {
    HomePageScene* home = show();
    runUntil(0.6);
    tap(placeOf(home->infoButton()));
    ASSERT_NE(home->getChildByTag(HomePageScene::kInfoDialogTag), nullptr);
    // Counted after the info button's own tap, which may have made the same sound. The check at
    // the end then allows one more sound for both back key presses together.
    const std::size_t clicks = played("sound/button.mp3");

    Director::instance().dispatchBackKey();
    // The pop-up has 0.3 seconds to close and be removed; the second press has to find it gone to
    // reach the title screen.
    runFor(0.3);
    EXPECT_EQ(home->getChildByTag(HomePageScene::kInfoDialogTag), nullptr);
    EXPECT_EQ(requestsOf(16), 0u);

    Director::instance().dispatchBackKey();
    EXPECT_EQ(requestsOf(16), 1u);
    EXPECT_EQ(played("sound/button.mp3"), clicks + 1); // "Common:button02"
}

TEST_F(HomePageTest, SoundButtonFlipsBothSwitchesAndShowsTheMatchingPicture) {
    struct Case {
        bool musicMuted, effectsMuted;
        const char* before;
        const char* after;
    };
    // The "on" picture needs both switches unmuted. With music muted and effects on, a tap flips
    // each one separately, giving music on and effects muted, so the picture stays "off".
    const Case cases[] = {
        {false, false, "home_sound.png", "home_sound_off.png"},
        {true, true, "home_sound_off.png", "home_sound.png"},
        {true, false, "home_sound_off.png", "home_sound_off.png"},
        {false, true, "home_sound_off.png", "home_sound_off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " music " + std::to_string(c.musicMuted) + " effects " +
                     std::to_string(c.effectsMuted));
        Director::instance().reset(); // frame time starts again: so must the taps' clock
        // Each case taps about half a second after its reset, near 1000.5 on the taps' clock.
        // Without this line the next case would tap at the same reading as the stored click and
        // seem to follow it at once.
        SoundMenuItem::s_lastClickTime = 0;
        // The switches are set before the screen is built, because the button's first picture is
        // checked against them.
        game::VXUtils::setIsBGMusicMute(c.musicMuted);
        game::VXUtils::setIsEffectMute(c.effectsMuted);
        HomePageScene* home = show();
        SoundMenuItem* button = home->soundButton();
        EXPECT_EQ(textureOf(button->normalImage()), picture(c.before));
        runFor(0.5);
        tap(placeOf(button));
        EXPECT_EQ(game::VXUtils::getIsBGMusicMute(), !c.musicMuted);
        EXPECT_EQ(game::VXUtils::getIsEffectMute(), !c.effectsMuted);
        EXPECT_EQ(textureOf(button->normalImage()), picture(c.after));
    }
}

TEST_F(HomePageTest, BackgroundCyclesEveryFiveSecondsAndIsBackToTheFirstAfterFifteen) {
    HomePageScene* home = show();
    EXPECT_EQ(home->homeBg()->texture(), picture("home_bg0.jpg"));
    // The last step, at 20.05 seconds, shows that the cycle goes on after its first return to
    // picture 0.
    const std::pair<double, int> steps[] = {{4.95, 0}, {5.05, 1}, {10.05, 2}, {15.05, 0}, {20.05, 1}};
    for (auto [at, index] : steps) {
        runUntil(at);
        EXPECT_EQ(home->bgIdx(), index) << at;
        engine::Texture2D* shown = home->homeBg()->texture();
        const std::string name = "home_bg" + std::to_string(index) + ".jpg";
        EXPECT_EQ(shown, picture(name)) << at;
        // The sprite's size has to change along with its texture, or the new picture would be
        // drawn with the old one's dimensions.
        EXPECT_EQ(home->homeBg()->contentSize(), shown->contentSize()) << at;
    }
}

TEST_F(HomePageTest, TitleMusicStartsAndAMissingKeyLeavesTheMusicAlone) {
    show();
    EXPECT_NE(audio().currentMusic().find("BGM_homePage.mp3"), std::string::npos) << audio().currentMusic();

    Director::instance().reset();
    // Another tune is playing first, so that leaving the music alone can be told from starting the
    // title music again.
    game::VXUtils::playBackgroundMusic("sound/BGM_makeup.mp3", 1.0f);
    ASSERT_TRUE(game::SoundTable::hasKey("BGM:homePage"));
    // The check above makes sure the key was there; otherwise erasing it would prove nothing.
    game::SoundTable::mapdata.erase("BGM:homePage");
    const std::string before = audio().currentMusic();
    EXPECT_NE(show(), nullptr);
    EXPECT_EQ(audio().currentMusic(), before);
}

TEST_F(HomePageTest, TheLogoFadesIntoTheTitleScreen) {
    auto app = game::createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    // No input is given: the launch scene has to lead to the title by itself within 4.1 seconds of
    // frame time.
    runFor(4.1);
    EXPECT_NE(childOf<HomePageScene>(Director::instance().runningScene()), nullptr);
}

// Built ahead a part a frame or at once, the screen is the same, and its first frames run alike.
TEST_F(HomePageTest, BuiltAheadTheTitleEqualsTheTitleBuiltAtOnce) {
    for (engine::LanguageType language : {engine::LanguageType::English, engine::LanguageType::Chinese}) {
        SCOPED_TRACE(language == engine::LanguageType::Chinese ? "Chinese" : "English");
        Director::instance().setFrameSize({720, 1280});
        engine::Device::setLanguage(language);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        engine::TextureCache& textures = engine::TextureCache::instance();
        // Emptied for each language, so a picture found in the cache after the build ahead was
        // loaded by it and not by an earlier test or pass.
        textures.removeAll();

        const std::string musicBefore = audio().currentMusic();
        // The RefPtr keeps the screen alive while frames run and it has no parent yet.
        engine::RefPtr<HomePageScene> ahead(engine::autoreleased(new HomePageScene));
        // The pictures decode on worker threads in real time, however fast the frames run.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // buildAhead returns true while work is left and is called once a frame. The short sleep
        // gives the workers real time, and the 30 second limit turns a build that hangs into a
        // failure.
        while (ahead->buildAhead()) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the build ahead never ends";
            EXPECT_TRUE(ahead->children().empty()) << "a part built ahead is on the screen";
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const std::string& name : HomePageScene::firstPictures())
            EXPECT_NE(textures.textureForKey(name), nullptr) << name << " not loaded ahead";
        EXPECT_EQ(audio().currentMusic(), musicBefore) << "the build ahead started the music";

        // The first call wraps the screen built above, the second builds its own. Nothing empties
        // the cache in between, so the texture addresses in both descriptions can be equal.
        engine::RefPtr<engine::Scene> builtAhead(HomePageScene::initScene(ahead.get()));
        engine::RefPtr<engine::Scene> atOnce(HomePageScene::initScene());
        ASSERT_EQ(builtAhead->children().size(), 1u);
        EXPECT_EQ(builtAhead->children().front(), ahead.get());
        EXPECT_EQ(describe(builtAhead), describe(atOnce));
        // Each run from its start until the play button pulses and the particles have started.
        std::string shown[2];
        engine::Scene* scenes[2] = {builtAhead.get(), atOnce.get()};
        // An empty scene runs first so that both screens enter the same way, through replaceScene.
        Director::instance().runWithScene(engine::Scene::create());
        runFrames(1);
        for (int i = 0; i < 2; ++i) {
            Director::instance().replaceScene(scenes[i]);
            runFor(3.0);
            shown[i] = describe(scenes[i]);
        }
        // Particle systems appear in the text as nodes, but their single particles do not, so
        // random particle motion cannot make the two runs differ.
        EXPECT_EQ(shown[0], shown[1]);
    }
}

// The logo builds the title in its last second and shows that one.
TEST_F(HomePageTest, TheLogoBuildsTheTitleAheadAndShowsIt) {
    // With an empty cache, a missing first picture later on really means that loading has not
    // begun.
    engine::TextureCache::instance().removeAll();
    auto app = game::createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    auto* logo = childOf<game::LaunchScene>(Director::instance().runningScene());
    ASSERT_NE(logo, nullptr);
    HomePageScene* ahead = logo->titleAhead();
    ASSERT_NE(ahead, nullptr);
    // Stops 0.1 seconds before the build ahead may start. The next 0.8 seconds end 0.7 into that
    // window, where the title must still have no children, and the last 1.5 go past the end of the
    // logo.
    runFor(game::LaunchScene::kLogoSeconds - game::LaunchScene::kBuildAheadSeconds - 0.1);
    EXPECT_EQ(engine::TextureCache::instance().textureForKey(HomePageScene::firstPictures().front()), nullptr)
        << "the title's pictures were loaded before the last second of the logo";
    runFor(0.8);
    EXPECT_TRUE(ahead->children().empty());
    runFor(1.5);
    // Compares pointers: the title on screen must be the very object the logo prepared, not a
    // second one built at the change.
    EXPECT_EQ(childOf<HomePageScene>(Director::instance().runningScene()), ahead);
    for (const std::string& name : HomePageScene::firstPictures())
        EXPECT_NE(engine::TextureCache::instance().textureForKey(name), nullptr) << name;
}

} // namespace
