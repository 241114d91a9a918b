/*
 * Opens the info pop-up above a screen that counts the touches reaching it, and checks its layout,
 * sounds, requests to the host, closing and choice of pictures. The fixture writes plain pictures
 * into a temporary set of assets and puts a button beneath the pop-up, so a touch that leaks
 * through shows up in underTaps_ or in the screen's own count. Taps read a clock that follows
 * frame time, so tests run frames between them to keep them apart and to let animations finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/bridge/BuildLinks.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"
#include "support/RecordingHost.h"

namespace {

using engine::Vec2;
using game::InfoDialog;
using game::SoundMenuItem;

// A layer that claims every touch that reaches it.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() {
        return engine::createWith(new TouchRecorder, [](TouchRecorder* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        // Counts presses only; a press that a menu or the pop-up swallows first does not get here.
        ++touches;
        return true;
    }
    int touches = 0;
};

// A screen on a running scene with the info pop-up's pictures and sounds, a recording host,
// and taps timed in frame time.
class InfoDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        useAssetRootWith({"sound/button.mp3", "sound/popup.mp3", "sound/close.mp3"});
        // Both language sets are written, so a test can switch the device language without
        // preparing files of its own.
        for (const char* suffix : {"", "_cn"}) {
            writePicture(std::string("infod_bg") + suffix + ".png", 400, 340);
            writePicture(std::string("infod_contactUs") + suffix + ".png", 200, 60);
            writePicture(std::string("infod_rateUs") + suffix + ".png", 200, 60);
        }
        writePicture("infod_close.png", 60, 60);
        writePicture("under.png", 60, 60);
        game::QVUtils::setHostBridge(&host_);
        // The last click time is static and outlives a test, so a tap made by an earlier test
        // could otherwise affect the first one here.
        SoundMenuItem::s_lastClickTime = 0;
        SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });

        auto& director = engine::Director::instance();
        director.setDesignResolution({768, 1152});
        engine::Scene* scene = engine::Scene::create();
        director.runWithScene(scene);
        screen_ = TouchRecorder::create();
        screen_->setTouchEnabled(true);
        scene->addChild(screen_);
        // Lies under the spot that tests tap outside the card, and thus reveals a touch that
        // passes through the pop-up.
        engine::MenuItemSprite* under = engine::MenuItemSprite::create(
            engine::Sprite::create("under.png"), nullptr, [this](engine::MenuItem*) { ++underTaps_; });
        under->setPosition(kOutside);
        screen_->addChild(engine::Menu::create({under}));
    }
    void TearDown() override {
        // The clock function captures this fixture and must not outlive it.
        SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }

    // Returns nothing because a fatal gtest assertion can be used only in a function returning
    // void.
    static void writePicture(const std::string& name, int width, int height) {
        engine::Image image(width, height);
        image.fill({120, 180, 250, 255});
        std::vector<uint8_t> png = image.encodePng();
        ASSERT_TRUE(engine::writeFileAtomically(engine::FileUtils::instance().assetRoot() + name, png.data(), png.size()));
    }

    InfoDialog* open() {
        InfoDialog* dialog = InfoDialog::create();
        EXPECT_NE(dialog, nullptr);
        // The check above does not stop the test, so a null dialog has to be kept from addChild.
        // The tag 88 is what the closing test searches for.
        if (dialog) screen_->addChild(dialog, 888, 88);
        return dialog;
    }

    // The body's buttons in the order close, contact, rate.
    static std::vector<engine::Node*> buttonsOf(InfoDialog* dialog) {
        // Relies on the card being the pop-up's first child and on the buttons sitting in a menu
        // directly on it. Without such a menu the list is empty, so callers check its size before
        // indexing.
        engine::Node* body = dialog->children().front();
        for (engine::Node* child : body->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu->children();
        }
        return {};
    }
    static Vec2 centreOf(engine::Node* node) { return node->parent()->convertToWorldSpace(node->position()); }

    void tap(Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }

    // Counts from the last clearCalls, or from the start of the test if there was none.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect)) {
            if (call.path.find(file) != std::string::npos) ++count;
        }
        return count;
    }

    static constexpr Vec2 kOutside{60, 60};
    gametest::RecordingHost host_;
    TouchRecorder* screen_ = nullptr;
    int underTaps_ = 0;
};

TEST_F(InfoDialogTest, OpensScaledDownFromAboveWithItsSoundAndLaysOutTheCard) {
    InfoDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(played("sound/popup.mp3"), 1u);
    EXPECT_EQ(dialog->opacity(), 180);
    EXPECT_EQ(dialog->color(), (engine::Color3B{0, 0, 0}));
    // The pop-up starts at 1.1 times its size and has shrunk to 1 after 0.2 seconds.
    EXPECT_FLOAT_EQ(dialog->scale(), 1.1f);
    runFor(0.2);
    EXPECT_NEAR(dialog->scale(), 1.0f, 1e-4);

    engine::Node* body = dialog->children().front();
    // The design resolution is 768 by 1152, with its centre at 384, 576; the card stands 20 above
    // that.
    EXPECT_EQ(body->position(), (Vec2{384, 596}));
    EXPECT_FLOAT_EQ(body->scale(), 1.3f);
    std::vector<engine::Node*> buttons = buttonsOf(dialog);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->position(), (Vec2{340, 281}));
    EXPECT_EQ(buttons[1]->position(), (Vec2{186, 180}));
    EXPECT_EQ(buttons[2]->position(), (Vec2{186, 102}));
    EXPECT_TRUE(static_cast<SoundMenuItem*>(buttons[0])->scaleEffect());
    // The close button has no click sound because closing plays a sound of its own. The other two
    // are the reverse: a click sound but no scaling.
    EXPECT_FALSE(static_cast<SoundMenuItem*>(buttons[0])->playClickSound());
    for (int i : {1, 2}) {
        EXPECT_FALSE(static_cast<SoundMenuItem*>(buttons[i])->scaleEffect());
        EXPECT_TRUE(static_cast<SoundMenuItem*>(buttons[i])->playClickSound());
    }
}

TEST_F(InfoDialogTest, SwallowsEveryTouchOutsideItsButtonsWhileOpen) {
    // Shows first that the button beneath does react when no pop-up is open; otherwise an
    // unchanged count later on would prove nothing.
    tap(kOutside);
    ASSERT_EQ(underTaps_, 1);
    ASSERT_EQ(screen_->touches, 0); // the menu beneath swallowed it

    InfoDialog* dialog = open();
    runFor(0.5);
    tap(kOutside);                 // on the button beneath
    // No button lies here, so without the pop-up this touch would go to the screen and raise its
    // own count.
    tap({700, 1100});              // on nothing at all
    EXPECT_EQ(underTaps_, 1);
    EXPECT_EQ(screen_->touches, 0);
    // A tap beside the card is swallowed but does not close the pop-up.
    EXPECT_EQ(dialog->parent(), screen_);
}

TEST_F(InfoDialogTest, RateAndContactReachTheHostAndLeaveThePopUpOpen) {
    InfoDialog* dialog = open();
    runFor(0.2);
    std::vector<engine::Node*> buttons = buttonsOf(dialog);
    ASSERT_EQ(buttons.size(), 3u);

    tap(centreOf(buttons[2]));
    ASSERT_FALSE(host_.requests.empty());
    EXPECT_EQ(host_.lastAction(), 23);
    // The fields are joined by commas and the first is empty, hence the leading comma. The contact
    // request below joins its fields with bars and ends in two empty ones.
    EXPECT_EQ(host_.lastArgs(), std::string(",") + game::JNICommon::kRatingMessage + "," +
                                    game::BuildLinks::kMarketStorePage + ",0");

    // Moves the taps' clock on, so that the second button's tap is not taken for a repeat of the
    // first.
    runFor(0.45);
    tap(centreOf(buttons[1]));
    EXPECT_EQ(host_.lastAction(), 2);
    EXPECT_EQ(host_.lastArgs(), std::string(game::BuildLinks::kContactMail) + "|" +
                                    game::JNICommon::kContactSubject + "||");

    EXPECT_EQ(played("sound/button.mp3"), 2u);
    // Far longer than the closing animation, so a pop-up that had started to close would be gone
    // by now.
    runFor(1.0);
    EXPECT_EQ(dialog->parent(), screen_);
}

TEST_F(InfoDialogTest, TheCloseButtonAndTheBackKeyCloseItAndItsTexturesGo) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        // Each pass counts its sounds from zero, so one closing sound is expected both times.
        audio().clearCalls();
        InfoDialog* dialog = open();
        runFor(0.5);
        if (byBackKey) {
            engine::Director::instance().dispatchBackKey();
            engine::Director::instance().dispatchBackKey(); // no longer listening: one closing only
        } else {
            tap(centreOf(buttonsOf(dialog)[0]));
        }
        EXPECT_EQ(played("sound/close.mp3"), 1u);
        // Closing takes between 0.1 and 0.25 seconds and enlarges the pop-up. At 0.1 it is still
        // attached, so the pointer may be used; after the next wait it has been removed and is
        // found by tag only.
        runFor(0.1);
        EXPECT_GT(dialog->scale(), 1.0f);
        runFor(0.15);
        EXPECT_EQ(screen_->getChildByTag(88), nullptr);
        runFrames(1); // the pool lets go of the pop-up's pictures
        EXPECT_EQ(engine::TextureCache::instance().textureForKey("infod_bg.png"), nullptr);

        tap(kOutside); // touches reach the screen again
        // The counter runs on over both passes: 1 after the close button's pass, 2 after the back
        // key's.
        EXPECT_EQ(underTaps_, byBackKey ? 2 : 1);
        runFor(0.5);
    }
}

TEST_F(InfoDialogTest, AChineseDeviceGetsThePicturesWithText) {
    // Set before the pop-up is created, since its pictures are chosen while it is built.
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    InfoDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* body = static_cast<engine::Sprite*>(dialog->children().front());
    auto& cache = engine::TextureCache::instance();
    EXPECT_EQ(body->texture(), cache.textureForKey("infod_bg_cn.png"));
    std::vector<engine::Node*> buttons = buttonsOf(dialog);
    ASSERT_EQ(buttons.size(), 3u);
    auto imageOf = [](engine::Node* button) {
        return static_cast<engine::Sprite*>(static_cast<SoundMenuItem*>(button)->normalImage())->texture();
    };
    // The close picture has no text and is shared by the languages; the other two take the "_cn"
    // files.
    EXPECT_EQ(imageOf(buttons[0]), cache.textureForKey("infod_close.png"));
    EXPECT_EQ(imageOf(buttons[1]), cache.textureForKey("infod_contactUs_cn.png"));
    EXPECT_EQ(imageOf(buttons[2]), cache.textureForKey("infod_rateUs_cn.png"));
}

TEST_F(InfoDialogTest, AMissingPictureMeansNoPopUp) {
    std::remove((engine::FileUtils::instance().assetRoot() + "infod_close.png").c_str());
    // Drops what the file layer remembers, so that the lookup notices that the picture has been
    // deleted.
    engine::FileUtils::instance().purgeCachedEntries();
    // Calls create directly because open treats a null result as a failure.
    EXPECT_EQ(InfoDialog::create(), nullptr);
}

} // namespace
