/*
 * Runs a menu that folds its buttons under a single switch button and spreads them out again.
 * initWithShowCamera() creates the buttons and stacks them, hidden, at homePlace_;
 * meunOpenCloseSwitch() then moves them to the places their slots describe, or back, and flips
 * menuOpened_. Muting goes to VXUtils and the info pop-up is opened as a child of this layer,
 * while home, camera and unfolding are passed to the delegate if there is one.
 */
#include "game/screens/MainMenu.h"

#include <cstdlib>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr int kMenuZ = 1;
constexpr int kInfoDialogZ = 5;
constexpr int kFlashZ = 8;
// Orders within buttonMenu_. The switch button is the highest, so the others, which travel from
// and to the same spot, slide out from beneath it.
constexpr int kSwitchZ = 20, kSoundZ = 18, kCameraZ = 16, kRateZ = 12, kHomeZ = 6;

bool isSoundMuted() { return VXUtils::getIsBGMusicMute() || VXUtils::getIsEffectMute(); }

} // namespace

MainMenu* MainMenu::createWithShowCamera(bool showCamera) {
    return engine::createWith(new MainMenu, [&](MainMenu* menu) { return menu->initWithShowCamera(showCamera); });
}

// Needs buttonMenu_ to exist, as the new button becomes its child. Yields null when the picture or
// the button cannot be made; the button is left at its default position for the caller to place.
SoundMenuItem* MainMenu::addButton(const char* picture, void (MainMenu::*action)(engine::Ref*), bool playClickSound,
                                   int z, int slot) {
    engine::Sprite* image = engine::Sprite::create(picture);
    if (!image) return nullptr;
    SoundMenuItem* button =
        SoundMenuItem::create(image, this, action, true, SoundMenuItem::kDefaultClickInterval, playClickSound);
    if (!button) return nullptr;
    button->setMenuSlot(slot);
    buttonMenu_->addChild(button, z);
    return button;
}

bool MainMenu::initWithShowCamera(bool showCamera) {
    if (!init()) return false;
    delegate_ = nullptr;
    menuOpened_ = false;
    buttonMenu_ = engine::Menu::create();
    if (!buttonMenu_) return false;
    buttonMenu_->setPosition({0, 0});
    addChild(buttonMenu_, kMenuZ);

    switchButton_ = addButton("mmb_open.png", &MainMenu::meunOpenCloseSwitch, true, kSwitchZ, 0);
    if (!switchButton_) return false;
    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    engine::Size size = switchButton_->boundingBox().size;
    // The switch button's centre, with kGap left free to its edges. A 100 by 100 button on a
    // visible area 960 high with its origin at (0, 0) goes to (50 + 15, 960 - 50 - 15) = (65,
    // 895).
    homePlace_ = {origin.x + size.width / 2 + kGap, origin.y + visible.height - size.height / 2 - kGap};
    switchButton_->setPosition(homePlace_);

    soundButton_ = addButton(isSoundMuted() ? "mmb_music_off.png" : "mmb_music_on.png", &MainMenu::soundOnOffSwitch,
                             true, kSoundZ, 1);
    if (showCamera) cameraButton_ = addButton("mmb_camera.png", &MainMenu::gotoCamera, false, kCameraZ, 2);
    // Without a camera the rate button moves up to slot 2, so that the column has no hole.
    rateButton_ = addButton("mmb_rate.png", &MainMenu::gotoRate, false, kRateZ, showCamera ? 3 : 2);
    homeButton_ = addButton("mmb_home.png", &MainMenu::gotoHome, true, kHomeZ, -1);
    if (!soundButton_ || (showCamera && !cameraButton_) || !rateButton_ || !homeButton_) return false;

    for (SoundMenuItem* button : {soundButton_, cameraButton_, rateButton_, homeButton_}) {
        if (!button) continue;
        button->setPosition(homePlace_);
        button->setVisible(false);
    }
    return true;
}

void MainMenu::changeMenuStatus(bool open) {
    if (open != menuOpened_) meunOpenCloseSwitch(switchButton_);
}

void MainMenu::showPicture(SoundMenuItem* button, const char* picture) {
    if (engine::Sprite* image = engine::Sprite::create(picture)) button->setNormalImage(image);
}

void MainMenu::meunOpenCloseSwitch(engine::Ref*) {
    engine::Vec2 place = switchButton_->position();
    std::vector<engine::Node*> buttons(buttonMenu_->children().begin(), buttonMenu_->children().end());
    for (engine::Node* node : buttons) {
        if (node == switchButton_) continue;
        // The cast is unchecked, so buttonMenu_ may hold nothing but SoundMenuItems.
        auto* button = static_cast<SoundMenuItem*>(node);
        button->setEnabled(false);
        // changeMenuStatus() can reverse the menu in mid-travel. Without this stop, the old
        // sequence would still finish and hide a button that is unfolding, or enable one that is
        // folding.
        button->stopAllActions();
        button->setScale(1.0f); // a press or wobble cut short must not leave the button squashed
        if (!menuOpened_) {
            button->setVisible(true);
            engine::Size size = button->boundingBox().size;
            int slot = button->menuSlot();
            // Each slot is one button size plus kGap. From (65, 895), an 80 by 80 button in slot 2
            // goes to y = 895 - 95 * 2 = 705, and one in slot -1 to x = 65 + 95 = 160.
            engine::Vec2 target = slot >= 0 ? engine::Vec2{place.x, place.y - (size.height + kGap) * slot}
                                            : engine::Vec2{place.x + (size.width + kGap) * std::abs(slot), place.y};
            button->runAction(engine::Sequence::create(
                engine::MoveTo::create(kMoveSeconds, target),
                engine::CallFuncN::create([this](engine::Node* arrived) { enableOn(arrived); })));
        } else {
            button->runAction(
                engine::Sequence::create(engine::MoveTo::create(kMoveSeconds, homePlace_), engine::Hide::create()));
        }
    }
    // Flipped only after the loop, which reads the old state to choose the direction.
    menuOpened_ = !menuOpened_;
    showPicture(switchButton_, menuOpened_ ? "mmb_close.png" : "mmb_open.png");
    if (menuOpened_ && delegate_) delegate_->callBackForOpened();
}

void MainMenu::soundOnOffSwitch(engine::Ref*) {
    bool musicMuted = VXUtils::getIsBGMusicMute();
    bool effectsMuted = VXUtils::getIsEffectMute();
    VXUtils::setIsBGMusicMute(!musicMuted);
    VXUtils::setIsEffectMute(!effectsMuted);
    // The speaker shows as on only when nothing is muted after the flip, as isSoundMuted() has it.
    // If just one of the two was muted, the flip mutes the other instead, so the picture stays
    // off.
    showPicture(soundButton_, musicMuted && effectsMuted ? "mmb_music_on.png" : "mmb_music_off.png");
}

void MainMenu::gotoRate(engine::Ref*) {
    if (InfoDialog* dialog = InfoDialog::create()) addChild(dialog, kInfoDialogZ);
}

void MainMenu::gotoHome(engine::Ref*) {
    if (delegate_) delegate_->callBackForHome();
}

void MainMenu::gotoCamera(engine::Ref*) {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    static constexpr const char* kFlashPicture = "mmb_cameraEffect.png";
    if (engine::Sprite* flash = engine::Sprite::create(kFlashPicture)) {
        flash->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
        MultiResolutionSupport::coverVisibleArea(flash);
        addChild(flash, kFlashZ);
        // The delegate is called once the flash has reached opacity 0, so the flash does not show
        // in the captured picture. The sprite removes itself last, after the callback has run.
        flash->runAction(engine::Sequence::create(engine::FadeTo::create(kFlashSeconds, 0),
                                                  engine::CallFunc::create([this] {
                                                      callCameraDelegate();
                                                      // A screen-sized picture shown for a moment:
                                                      // its memory goes with the flash.
                                                      engine::TextureCache::instance().removeTextureForKey(kFlashPicture);
                                                  }),
                                                  engine::RemoveSelf::create(true)));
    } else {
        engine::log("MainMenu: no camera flash picture; the picture is still taken after %.1f s", kFlashSeconds);
        scheduleOnce("cameraWithoutFlash", [this](float) { callCameraDelegate(); }, kFlashSeconds);
    }
    VXAudio::sound.play("Common:camera");
    if (delegate_) delegate_->callBackForCameraFlash();
}

void MainMenu::callCameraDelegate() {
    // The delegate is looked up when the flash ends, so one cleared during the fade is not called.
    if (delegate_) delegate_->callBackForCamera();
}

void MainMenu::enableOn(engine::Node* node) {
    static_cast<SoundMenuItem*>(node)->setEnabled(true);
}

} // namespace game
