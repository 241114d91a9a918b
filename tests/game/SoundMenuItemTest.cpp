/*
 * Sends real touches to the sound menu button and checks which taps act, which are refused, and
 * what a press and a release show and play. The fixture replaces the button's clock with frame
 * time, so runFor and runFrames decide how far apart two taps are. Helpers put each button in its
 * own menu on the running scene and pass touches to the dispatcher; the tests then read tap
 * counters, scale, colour and recorded audio calls. The last tap's time is static and shared by
 * the buttons, so a test with several buttons must let time pass between their taps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::SoundMenuItem;

// Buttons on a running scene, with taps timed in frame time and the click sound's file present.
class SoundMenuItemTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The skip returns from SetUp at once: the test body does not run, but TearDown still
        // does, so it must cope with a half-prepared fixture.
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        useAssetRootWith({"sound/button.mp3"});
        writePicture("btn.png", 80, 60);
        // The last click time is static and would carry over from an earlier test. With 0 here and
        // a clock that starts at 1000, the first tap lies far outside the interval.
        SoundMenuItem::s_lastClickTime = 0;
        SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        // The clock lambda captured this fixture, so it is dropped before the fixture is
        // destroyed; a later call would otherwise use a dead object.
        SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }

    static void writePicture(const std::string& name, int width, int height) {
        engine::Image image(width, height);
        image.fill({250, 120, 180, 255});
        std::vector<uint8_t> png = image.encodePng();
        // A fatal assertion only leaves this helper, not SetUp, but a fatal failure during SetUp
        // still keeps the test body from running.
        ASSERT_TRUE(engine::writeFileAtomically(engine::FileUtils::instance().assetRoot() + name, png.data(), png.size()));
    }

    // A button counting its taps, in a menu of its own at `place`.
    SoundMenuItem* addButton(Vec2 place, bool scaleEffect, bool playClickSound, int* taps, engine::Node* image = nullptr) {
        if (!image) image = engine::Sprite::create("btn.png");
        // The action keeps the caller's counter by pointer, so the counter must live as long as
        // the button can be tapped.
        SoundMenuItem* button = SoundMenuItem::create(
            image, [taps](engine::MenuItem*) { ++*taps; }, scaleEffect, SoundMenuItem::kDefaultClickInterval,
            playClickSound);
        EXPECT_NE(button, nullptr);
        button->setPosition(place);
        scene_->addChild(engine::Menu::create({button}));
        return button;
    }

    // Press, move and lift all use touch id 1, so the dispatcher sees them as one finger's touch.
    void press(Vec2 at) { engine::Director::instance().touchDispatcher().touchBegan(1, at); }
    void moveTo(Vec2 at) { engine::Director::instance().touchDispatcher().touchMoved(1, at); }
    void lift(Vec2 at) { engine::Director::instance().touchDispatcher().touchEnded(1, at); }
    // No frame runs between the press and the lift, so a tap takes no time on the test clock.
    void tap(Vec2 at) {
        press(at);
        lift(at);
    }

    // Counts from the start of the recording, not from the last call, so a test that plays more
    // than one sound compares with an earlier count.
    std::size_t clickSounds() {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect)) {
            if (call.path.find("sound/button.mp3") != std::string::npos) ++count;
        }
        return count;
    }

    engine::Scene* scene_ = nullptr;
};

// The third tap comes 0.6 s after the one that acted but 0.3 s after the refused one, and is
// refused too: a refused tap also stores its time. The fourth, 0.45 s after the third, acts. The
// expected counts hold only for an interval between 0.3 and 0.45 s.
TEST_F(SoundMenuItemTest, TapsWithinTheIntervalAreIgnoredAndEachIgnoredTapRestartsIt) {
    int taps = 0;
    Vec2 place{200, 300};
    addButton(place, true, true, &taps);

    tap(place); // the first tap after start-up always acts
    EXPECT_EQ(taps, 1);
    const double gaps[] = {0.3, 0.3, 0.45};
    const int expected[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        runFor(gaps[i]);
        tap(place);
        EXPECT_EQ(taps, expected[i]) << "tap " << i + 2 << " after " << gaps[i] << " s";
    }
    EXPECT_EQ(clickSounds(), 2u); // only acted-on taps sound
}

// The tap on a blocks b 0.2 s later, although b was never tapped. That refused tap restarts the
// wait, and b acts 0.45 s after it.
TEST_F(SoundMenuItemTest, TheIntervalIsSharedByEveryButton) {
    int tapsA = 0, tapsB = 0;
    Vec2 a{200, 300}, b{500, 300};
    addButton(a, false, false, &tapsA);
    addButton(b, false, false, &tapsB);
    tap(a);
    runFor(0.2);
    tap(b);
    EXPECT_EQ(tapsA, 1);
    EXPECT_EQ(tapsB, 0);
    runFor(0.45);
    tap(b);
    EXPECT_EQ(tapsB, 1);
}

// After the clock change the elapsed time is about -600 s. A plain "less than the interval" test
// would refuse taps for ten minutes; here a negative difference has to count as expired, and the
// tap must store the new, smaller time.
TEST_F(SoundMenuItemTest, AClockSetBackDoesNotLockTheButtons) {
    int taps = 0;
    Vec2 place{200, 300};
    addButton(place, false, false, &taps);
    tap(place);
    SoundMenuItem::setClockSource([this] { return 400.0 + now(); }); // the wall clock went back 10 minutes
    runFor(0.1);
    tap(place);
    EXPECT_EQ(taps, 2);
    runFor(0.1);
    tap(place); // and the interval holds again from there
    EXPECT_EQ(taps, 2);
}

TEST_F(SoundMenuItemTest, ScalePressFeedbackShrinksAndReturnsWithoutActingWhenTheTouchLeaves) {
    int taps = 0;
    Vec2 place{200, 300};
    SoundMenuItem* button = addButton(place, true, true, &taps);
    press(place);
    runFor(0.1);
    EXPECT_NEAR(button->scaleX(), 0.9f, 1e-3);
    // The touch moves far off the 80 by 60 picture while still down, so the scale returns before
    // the finger is lifted.
    moveTo({600, 900});
    runFor(0.1);
    EXPECT_NEAR(button->scaleX(), 1.0f, 1e-3);
    lift({600, 900});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(clickSounds(), 0u);
}

TEST_F(SoundMenuItemTest, TintPressFeedbackGreysTheItemAndTheImagesChildren) {
    struct Case {
        const char* what;
        bool withChild;
    };
    for (const Case& c : {Case{"an image without children", false}, Case{"an image with a child", true}}) {
        SCOPED_TRACE(c.what);
        int taps = 0;
        // Buttons from both passes stay on the scene, so they get different heights and a touch
        // reaches only the intended one.
        Vec2 place{200, c.withChild ? 300.0f : 700.0f};
        engine::Sprite* image = engine::Sprite::create("btn.png");
        engine::Sprite* child = nullptr;
        if (c.withChild) {
            child = engine::Sprite::create("btn.png");
            image->addChild(child);
        }
        SoundMenuItem* button = addButton(place, false, false, &taps, image);
        press(place);
        // Checked without running a frame: the tint is set at once, not faded in.
        EXPECT_EQ(button->color(), (engine::Color3B{200, 200, 200}));
        EXPECT_EQ(image->displayedColor(), (engine::Color3B{200, 200, 200}));
        if (child) {
            EXPECT_EQ(child->color(), (engine::Color3B{200, 200, 200}));
        }
        EXPECT_EQ(button->numberOfRunningActions(), 0u); // no scaling without the scale effect
        lift(place);
        EXPECT_EQ(button->color(), (engine::Color3B{255, 255, 255}));
        if (child) {
            EXPECT_EQ(child->color(), (engine::Color3B{255, 255, 255}));
        }
        EXPECT_EQ(taps, 1);
        // Lets the shared interval pass, or the next pass's tap would be refused and its count
        // stay 0.
        runFor(0.5);
    }
}

TEST_F(SoundMenuItemTest, AnActedOnTapCallsTheActionFirstThenWobblesAndSounds) {
    struct Case {
        bool scaleEffect;
        bool playClickSound;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    float x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scaleEffect << ", sound " << c.playClickSound);
        Vec2 place{x, 500};
        // Places the buttons at x 100, 250, 400 and 550, so these 80-wide pictures do not overlap.
        x += 150;
        std::size_t soundsBefore = clickSounds();
        int taps = 0;
        SoundMenuItem* button = addButton(place, c.scaleEffect, c.playClickSound, &taps);
        // 99 is a value the action would not record, so the checks below fail if the action never
        // ran.
        std::size_t soundsInAction = 99;
        std::size_t actionsInAction = 99;
        // Replaces the counting action from addButton, so taps stays 0 in this test.
        button->setCallback([&](engine::MenuItem* sender) {
            EXPECT_EQ(sender, button);
            soundsInAction = clickSounds();
            actionsInAction = button->numberOfRunningActions();
        });
        press(place);
        // No frame runs before the lift, so the press scaling is still running when the release
        // adds its own action.
        std::size_t actionsAfterPress = button->numberOfRunningActions();
        lift(place);
        EXPECT_EQ(soundsInAction, soundsBefore);
        EXPECT_EQ(actionsInAction, c.scaleEffect ? actionsAfterPress + 1 : 0u); // the release scale only
        EXPECT_EQ(clickSounds(), soundsBefore + (c.playClickSound ? 1 : 0));

        float tallest = 0;
        // Samples the height after each frame to catch the peak of the wobble; these frames also
        // carry the clock past the interval before the next case taps.
        for (int frame = 0; frame < 30; ++frame) {
            runFrames(1);
            tallest = std::max(tallest, button->scaleY());
        }
        if (c.scaleEffect) {
            EXPECT_GT(tallest, 1.25f); // the jelly's first step stretches to 1.3
            EXPECT_NEAR(button->scaleX(), 1.0f, 1e-3);
            EXPECT_NEAR(button->scaleY(), 1.0f, 1e-3);
        } else {
            EXPECT_EQ(tallest, 1.0f);
        }
    }
}

TEST_F(SoundMenuItemTest, MemberFunctionActionsReceiveTheButton) {
    struct Owner {
        void onTap(engine::Ref* sender) { senders.push_back(sender); }
        std::vector<engine::Ref*> senders;
    } owner;
    SoundMenuItem* button = SoundMenuItem::create(engine::Sprite::create("btn.png"), &owner, &Owner::onTap, false,
                                                  SoundMenuItem::kDefaultClickInterval, false);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menuSlot(), 0);
    button->setPosition({300, 300});
    scene_->addChild(engine::Menu::create({button}));
    tap({300, 300});
    EXPECT_EQ(owner.senders, (std::vector<engine::Ref*>{button}));
    // Without an image, create returns null instead of a button.
    EXPECT_EQ(SoundMenuItem::create(nullptr, engine::MenuCallback{}, false, 0.4, false), nullptr);
}

} // namespace
