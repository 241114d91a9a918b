/*
 * Checks the side menu by sending taps through the touch dispatcher and stepping frames until its
 * buttons have moved. SetUp writes plain pictures of known size, from which the expected places
 * are worked out, and ties the click clock to frame time. A test builds a menu, unfolds it and
 * only then taps the buttons that are hidden while it is folded. Successive taps need a pause
 * between them, because one that follows too soon is ignored. The results are read from the
 * buttons, the recorded audio calls and a delegate that counts its calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/SettingsStore.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/audio/VXUtils.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::MainMenu;
using game::SoundMenuItem;

// Counts the calls instead of setting flags, so a test can tell a report that came twice from one
// that came once.
struct RecordingDelegate : game::MainMenuDelegate {
    void callBackForHome() override { ++home; }
    void callBackForOpened() override { ++opened; }
    void callBackForCamera() override { ++camera; }
    int home = 0, opened = 0, camera = 0;
};

// The side menu on a running scene of the design size, its pictures 80 x 80 points, taps timed
// in frame time.
class MainMenuTest : public gametest::GameTest {
protected:
    static constexpr float kButton = 80;
    // Distance between the centres of neighbouring buttons. The button in place 3 of the column is
    // expected at 3 * kStep below the switch.
    static constexpr float kStep = kButton + MainMenu::kGap; // one place further out

    void SetUp() override {
        GameTest::SetUp();
        // GoogleTest still calls TearDown after a skip here, so TearDown must work without a
        // scene.
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        // Has to come before the pictures are written, since writePicture() saves them under the
        // asset root chosen here.
        useAssetRootWith({"sound/button.mp3", "sound/camera.mp3", "sound/popup.mp3", "sound/close.mp3"});
        for (const char* name : {"mmb_open.png", "mmb_close.png", "mmb_music_on.png", "mmb_music_off.png",
                                 "mmb_camera.png", "mmb_rate.png", "mmb_home.png"}) {
            writePicture(name, kButton, kButton);
        }
        writePicture("mmb_cameraEffect.png", 200, 200);
        writePicture("infod_bg.png", 400, 340);
        writePicture("infod_contactUs.png", 200, 60);
        writePicture("infod_rateUs.png", 200, 60);
        writePicture("infod_close.png", 60, 60);
        // The last click time is static and outlives a test. With it at 0 and the clock starting
        // at 1000, the first tap of a test comes about 1000 s after the last click and is not
        // dropped as too soon.
        SoundMenuItem::s_lastClickTime = 0;
        SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });

        auto& director = engine::Director::instance();
        // Set before the scene and the menu are built, because the menu takes the place of its
        // switch from the design height.
        director.setDesignResolution({768, 1152});
        scene_ = engine::Scene::create();
        director.runWithScene(scene_);
    }
    void TearDown() override {
        // The clock source is static and its lambda holds this fixture. Without the reset, a later
        // tap would call into a destroyed object.
        SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }

    // The colour is the same for every picture, because the tests tell pictures apart by their
    // cache key and not by their pixels.
    static void writePicture(const std::string& name, float width, float height) {
        engine::Image image(static_cast<int>(width), static_cast<int>(height));
        image.fill({200, 150, 250, 255});
        std::vector<uint8_t> png = image.encodePng();
        ASSERT_TRUE(engine::writeFileAtomically(engine::FileUtils::instance().assetRoot() + name, png.data(), png.size()));
    }

    // The delegate is set before the menu joins the scene, so no report can be lost. On failure it
    // returns null, which the callers assert on.
    MainMenu* build(bool showCamera) {
        MainMenu* menu = MainMenu::createWithShowCamera(showCamera);
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        menu->setDelegate(&delegate_);
        scene_->addChild(menu);
        return menu;
    }

    // Both halves of the tap happen at one point within one frame and with the same touch id, so
    // the button sees a complete press and release.
    void tap(Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    // A button's position is given in its parent's space and the dispatcher wants world points.
    // The conversion is made at the time of the tap, so it also fits a button that has moved.
    void tap(engine::Node* button) { tap(button->parent()->convertToWorldSpace(button->position())); }
    // Unfolds and waits until every button has arrived and the click interval is over.
    void unfold(MainMenu* menu) {
        menu->changeMenuStatus(true);
        runFor(0.45);
    }

    // Compares texture pointers. This works because the cache keeps one texture for a key, so
    // equal pointers mean the same picture file.
    static bool shows(SoundMenuItem* button, const char* picture) {
        auto* image = static_cast<engine::Sprite*>(button->normalImage());
        return image->texture() == engine::TextureCache::instance().textureForKey(picture);
    }

    // The name is looked for anywhere in the recorded path, so the asset root in front of it does
    // not matter.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect)) {
            if (call.path.find(file) != std::string::npos) ++count;
        }
        return count;
    }

    engine::Scene* scene_ = nullptr;
    RecordingDelegate delegate_;
};

TEST_F(MainMenuTest, AFreshMenuIsFoldedWithOnlyTheSwitchShowing) {
    MainMenu* menu = build(true);
    ASSERT_NE(menu, nullptr);
    // The switch sits 15 points in from the top-left corner: x is 40 + 15 = 55 and y is 1152 - 40
    // - 15 = 1097.
    const Vec2 home{kButton / 2 + 15, 1152 - kButton / 2 - 15};
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_EQ(menu->switchButton()->position(), home);
    EXPECT_TRUE(shows(menu->switchButton(), "mmb_open.png"));
    EXPECT_TRUE(shows(menu->soundButton(), "mmb_music_on.png"));
    EXPECT_EQ(menu->buttonMenu()->zOrder(), 1);
    // Folded buttons are stacked on the same spot. The switch has the highest order, 20, so it
    // lies on top of them and hides the start of their movement.
    const std::pair<SoundMenuItem*, int> others[] = {
        {menu->soundButton(), 18}, {menu->cameraButton(), 16}, {menu->rateButton(), 12}, {menu->homeButton(), 6}};
    for (auto [button, z] : others) {
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(button->position(), home);
        EXPECT_EQ(button->zOrder(), z);
    }
    EXPECT_EQ(menu->switchButton()->zOrder(), 20);

    // Folding a folded menu must change nothing and must not be reported.
    menu->changeMenuStatus(false);
    runFor(0.5);
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_FALSE(menu->homeButton()->isVisible());
    EXPECT_EQ(delegate_.opened, 0);
}

TEST_F(MainMenuTest, UnfoldingLaysOutTheColumnAndTheHomeButton) {
    struct Case {
        bool showCamera;
        int rateSlot;
    };
    // The camera takes place 2 in the column. Without it the rate button moves up from place 3 to
    // place 2, leaving no hole.
    for (Case c : {Case{true, 3}, Case{false, 2}}) {
        SCOPED_TRACE(c.showCamera ? "play scene" : "start screen");
        delegate_ = {};
        MainMenu* menu = build(c.showCamera);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->cameraButton() != nullptr, c.showCamera);
        Vec2 p0 = menu->homePlace();

        menu->changeMenuStatus(true);
        EXPECT_EQ(delegate_.opened, 1); // told at once, not when the buttons arrive
        EXPECT_TRUE(shows(menu->switchButton(), "mmb_close.png"));
        EXPECT_TRUE(menu->homeButton()->isVisible());
        EXPECT_FALSE(menu->homeButton()->isEnabled()); // disabled while moving
        runFor(MainMenu::kMoveSeconds);

        // Heights grow upwards, so the column runs down from the switch by subtraction, while the
        // home button goes to the right at the same height. Exact equality holds because the move
        // ends on its target.
        EXPECT_EQ(menu->soundButton()->position(), (Vec2{p0.x, p0.y - kStep}));
        if (c.showCamera) {
            EXPECT_EQ(menu->cameraButton()->position(), (Vec2{p0.x, p0.y - 2 * kStep}));
        }
        EXPECT_EQ(menu->rateButton()->position(), (Vec2{p0.x, p0.y - c.rateSlot * kStep}));
        EXPECT_EQ(menu->homeButton()->position(), (Vec2{p0.x + kStep, p0.y}));
        // The camera button is left out of this list because it is null on the start screen.
        for (SoundMenuItem* button : {menu->soundButton(), menu->rateButton(), menu->homeButton()}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(button->isEnabled());
        }
        EXPECT_EQ(delegate_.opened, 1);
        // The next round puts its own menu in the same scene, so this one has to go first.
        menu->removeFromParent();
        runFor(0.5);
    }
}

TEST_F(MainMenuTest, TheSwitchButtonTogglesAndIgnoresASecondTapWithinTheInterval) {
    MainMenu* menu = build(true);
    ASSERT_NE(menu, nullptr);
    tap(menu->switchButton());
    EXPECT_TRUE(menu->isMenuOpened());
    EXPECT_EQ(played("sound/button.mp3"), 1u);
    runFor(0.3);
    tap(menu->switchButton());
    EXPECT_TRUE(menu->isMenuOpened()); // too soon after the first tap

    // The next tap comes 0.3 + 0.45 = 0.75 s after the accepted one and 0.45 s after the ignored
    // one, so it counts from whichever of them the interval is measured.
    runFor(0.45);
    tap(menu->switchButton());
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_TRUE(shows(menu->switchButton(), "mmb_open.png"));
    runFor(MainMenu::kMoveSeconds);
    for (SoundMenuItem* button : {menu->soundButton(), menu->cameraButton(), menu->rateButton(), menu->homeButton()}) {
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->position(), menu->homePlace());
    }
    EXPECT_EQ(delegate_.opened, 1); // folding is not reported
}

TEST_F(MainMenuTest, FoldingHalfWayThroughTheUnfoldingTurnsTheButtonsBack) {
    MainMenu* menu = build(true);
    ASSERT_NE(menu, nullptr);
    menu->changeMenuStatus(true);
    // Catches the buttons on their way out. The rate button is already below the switch, and after
    // the fold it must climb from where it is.
    runFor(0.15);
    Vec2 halfWay = menu->rateButton()->position();
    EXPECT_LT(halfWay.y, menu->homePlace().y);
    menu->changeMenuStatus(false); // a touch on the tool bar
    runFor(0.1);
    EXPECT_GT(menu->rateButton()->position().y, halfWay.y);
    // Now 0.15 + 0.1 + 0.3 = 0.55 s have passed since the unfolding began. That is longer than the
    // 0.45 s unfold() waits, so an enabling left over from it would have shown by now.
    runFor(0.3);
    for (SoundMenuItem* button : {menu->soundButton(), menu->cameraButton(), menu->rateButton(), menu->homeButton()}) {
        EXPECT_EQ(button->position(), menu->homePlace());
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->isEnabled()); // the unfolding's late enabling never happened
    }
}

TEST_F(MainMenuTest, TheSoundButtonFlipsEachMuteSwitchOnItsOwn) {
    struct Case {
        bool music, effects;          // stored before the menu is built
        const char* pictureAtBuild;
        const char* pictureAfterTap;
    };
    // Together the pictures before and after cover the four mute states: the "on" picture belongs
    // only to nothing muted. Music muted with effects on turns into music on with effects muted,
    // and both show "off".
    const Case cases[] = {
        {false, false, "mmb_music_on.png", "mmb_music_off.png"},
        {true, true, "mmb_music_off.png", "mmb_music_on.png"},
        {true, false, "mmb_music_off.png", "mmb_music_off.png"}, // a mixed state stays mixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music muted " << c.music << ", effects muted " << c.effects);
        game::VXUtils::setIsBGMusicMute(c.music);
        game::VXUtils::setIsEffectMute(c.effects);
        MainMenu* menu = build(false);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(shows(menu->soundButton(), c.pictureAtBuild));
        unfold(menu);
        tap(menu->soundButton());
        EXPECT_EQ(game::VXUtils::getIsBGMusicMute(), !c.music);
        EXPECT_EQ(game::VXUtils::getIsEffectMute(), !c.effects);
        EXPECT_TRUE(shows(menu->soundButton(), c.pictureAfterTap));
        relaunch(); // the switches were stored
        EXPECT_EQ(game::VXUtils::getIsBGMusicMute(), !c.music);
        EXPECT_EQ(game::VXUtils::getIsEffectMute(), !c.effects);
        menu->removeFromParent();
        runFor(0.5);
    }
}

TEST_F(MainMenuTest, TheCameraFlashesPlaysItsSoundAtOnceAndReportsWhenTheFlashIsGone) {
    MainMenu* menu = build(true);
    ASSERT_NE(menu, nullptr);
    unfold(menu);
    // The flash is recognised as the one child more than before, and by the count going back once
    // it has gone.
    std::size_t children = menu->children().size();
    tap(menu->cameraButton());
    EXPECT_EQ(played("sound/camera.mp3"), 1u);
    EXPECT_EQ(played("sound/button.mp3"), 0u); // the camera button has no click sound
    ASSERT_EQ(menu->children().size(), children + 1);
    engine::Node* flash = menu->children().back();
    EXPECT_EQ(flash->position(), (Vec2{384, 576}));
    EXPECT_EQ(flash->zOrder(), 8);
    // Nothing is reported at 0.45 s and one call has come by 0.55 s, so the report waits about
    // half a second for the flash to end.
    runFor(0.45);
    EXPECT_EQ(delegate_.camera, 0);
    runFor(0.1);
    EXPECT_EQ(delegate_.camera, 1);
    EXPECT_EQ(menu->children().size(), children);

    // The tool bar's camera tool calls the action directly, folded or not.
    menu->changeMenuStatus(false);
    // There is no menu item behind this call, so the action has to accept a null sender. It also
    // works while the buttons are folding.
    menu->gotoCamera(nullptr);
    runFor(0.55);
    EXPECT_EQ(delegate_.camera, 2);
    EXPECT_EQ(played("sound/camera.mp3"), 2u);
}

TEST_F(MainMenuTest, HomeReachesTheDelegateAndRateOpensTheInfoPopUpOverTheMenu) {
    MainMenu* menu = build(true);
    ASSERT_NE(menu, nullptr);
    unfold(menu);
    tap(menu->homeButton());
    EXPECT_EQ(delegate_.home, 1);

    runFor(0.45);
    tap(menu->rateButton());
    game::InfoDialog* dialog = nullptr;
    for (engine::Node* child : menu->children()) {
        if (auto* found = dynamic_cast<game::InfoDialog*>(child)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    // Order 5 puts the dialog above the button menu, which has order 1, and below the camera flash
    // with its 8.
    EXPECT_EQ(dialog->zOrder(), 5);

    // By now the click interval is over, so only the dialog can be what stops the taps below.
    runFor(0.45);
    tap(menu->switchButton()); // under the pop-up: swallowed
    tap(menu->homeButton());
    EXPECT_TRUE(menu->isMenuOpened());
    EXPECT_EQ(delegate_.home, 1);
}

TEST_F(MainMenuTest, WithoutADelegateTheButtonsStillWork) {
    MainMenu* menu = MainMenu::createWithShowCamera(true);
    ASSERT_NE(menu, nullptr);
    scene_->addChild(menu);
    unfold(menu);
    EXPECT_TRUE(menu->isMenuOpened());
    tap(menu->homeButton());
    runFor(0.45);
    tap(menu->cameraButton());
    // Runs past the end of the flash, the moment when a delegate would be called, to show that
    // none is needed.
    runFor(0.6);
    EXPECT_EQ(played("sound/camera.mp3"), 1u);
}

} // namespace
