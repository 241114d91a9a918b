#pragma once
// The title screen: title music, a background that changes every five seconds, the title with
// a spoken greeting, and a pulsing play button; a tap on it or anywhere else goes to the start
// screen. Small buttons open the info pop-up, switch sound, and open the parents' and privacy pages.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/app/BuiltAhead.h"

namespace engine {
class Scene;
class Sprite;
class Texture2D;
}

namespace game {

class SoundMenuItem;

/// The title screen layer.
///
/// Timeline from `init`: 0 s music, background, title, bottom band and buttons (the play button
/// invisible and disabled); 0.5 s the greeting "HomePage:001" and the back key; 1.5 s
/// "Common:button04" and the play button fades in over 1 s; 2.5 s it pulses, the particles start
/// and a touch anywhere leaves; every 5 s the background changes.
///
/// The logo builds it ahead (`buildAhead`, a part a frame) so that `init` finds its pictures
/// loaded.
class HomePageScene : public engine::Layer, public BuiltAhead {
public:
    /// Touch priority of the layer's tap-anywhere handler (after every menu and pop-up).
    static constexpr int kTouchPriority = 1;
    /// Tag and z-order of the info pop-up; the back key leaves it alone while it is open.
    static constexpr int kInfoDialogTag = 88;
    static constexpr int kInfoDialogZ = 888;
    /// Seconds between two backgrounds.
    static constexpr float kBackgroundSeconds = 5.0f;
    /// Number of background pictures ("home_bg0.jpg" ... "home_bg2.jpg").
    static constexpr int kBackgroundCount = 3;
    /// Scale of the play button at rest and at the low point of its pulse.
    static constexpr float kPlayScale = 1.075f;
    static constexpr float kPlayPulseScale = 1.025f;
    /// Seconds until the greeting, until the play button starts fading in, and of the fade.
    static constexpr float kGreetingDelay = 0.5f;
    static constexpr float kPlayShowDelay = 1.5f;
    static constexpr float kPlayFadeSeconds = 1.0f;

    /// A new scene holding one initialised title screen (none when it cannot be built): the
    /// scene the game lives in after the logo.
    static engine::Scene* initScene();
    /// A new scene holding `title` once `init` has built it (built ahead or not); the scene is
    /// empty when it cannot be built.
    static engine::Scene* initScene(HomePageScene* title);
    /// A new, initialised, autoreleased title screen, or null when it cannot be built.
    static HomePageScene* create();
    /// The pictures shown from the screen's first frame, in the order they are built ahead: the
    /// first background, the title, the bottom band and the five buttons, as the device's
    /// language and the sound switches choose them now.
    static std::vector<std::string> firstPictures();

    /// Constructs without building; `init` builds (the loading layer calls it).
    HomePageScene() = default;

    /// Starts the music, adds the background, title and bottom band, builds the buttons and
    /// schedules the background changes. False when the screen cannot be built.
    bool init() override;
    /// The first call starts decoding `firstPictures` on worker threads; each later call uploads
    /// the next of them once its decode has finished (or loads it, when it was not prefetched).
    /// False when all are in the texture cache. Nothing is added to the screen.
    bool buildAhead() override;

    /// Builds the five buttons in their menu, starts the play button's entrance and schedules
    /// `showMoreGame` after 1 s.
    void showButton();
    /// The greeting: switches the back key on and plays "HomePage:001".
    void titleSound();
    /// Plays "Common:button04" as the play button starts fading in.
    void playShowSound();
    /// The play button has faded in: it pulses for ever, the particles start, touches anywhere
    /// on the layer are taken, and the button is enabled.
    void playButtonAction(engine::Node* button);
    /// Shows the next of the three backgrounds.
    void bgChange();
    /// Asks the host for its more-games button unless the screen is being left.
    void showMoreGame();

    /// Leaves for the start screen through the loading layer (once; later calls do nothing).
    void enterGame(engine::Node* button);
    /// Opens the info pop-up.
    void showInfo();
    /// Flips both mute switches and shows the sound button's matching picture.
    void switchSoundEnable(engine::Node* button);
    /// Asks the host for the for-parents page.
    void showParentsGuide();
    /// Asks the host for the privacy-policy page.
    void gotoPrivacy();

    /// Claims every touch (on only once the play button has faded in) and leaves.
    bool onTouchBegan(const engine::Touch& touch) override;
    /// Asks the host to confirm leaving the game, unless the info pop-up is open.
    void onBackKey() override;

    /// Where the title sits: the centre of the visible area plus (0, 265).
    engine::Vec2 titlePos() const { return titlePos_; }
    engine::Sprite* homeBg() const { return homeBg_; }
    int32_t bgIdx() const { return bgIdx_; }
    SoundMenuItem* playButton() const { return playButton_; }
    SoundMenuItem* infoButton() const { return infoButton_; }
    SoundMenuItem* soundButton() const { return soundButton_; }
    SoundMenuItem* parentsButton() const { return parentsButton_; }
    SoundMenuItem* privacyButton() const { return privacyButton_; }
    /// True once the change to the start screen has begun.
    bool isEntering() const { return entering_; }

private:
    SoundMenuItem* addButton(const char* picture, bool scaleEffect, bool clickSound,
                             std::function<void(engine::Node*)> action);
    void playTitleMusic();
    void addPictures();
    void addParticles();

    engine::Vec2 titlePos_;
    engine::Sprite* homeBg_ = nullptr; // child
    int32_t bgIdx_ = 0;
    SoundMenuItem* playButton_ = nullptr; // in the button menu
    SoundMenuItem* infoButton_ = nullptr;
    SoundMenuItem* soundButton_ = nullptr;
    SoundMenuItem* parentsButton_ = nullptr;
    SoundMenuItem* privacyButton_ = nullptr;
    bool entering_ = false;
    bool aheadStarted_ = false;
    std::vector<std::string> aheadPictures_; // still to upload, in order
    std::vector<engine::RefPtr<engine::Texture2D>> aheadTextures_; // uploaded ahead, held until init
};

} // namespace game
