#pragma once
// The folding menu in the top-left corner of the start screen and of the play scene.
#include "engine/scene/Layer.h"
#include "game/screens/MainMenuDelegate.h"

namespace engine {
class Menu;
class Node;
class Ref;
}

namespace game {

class SoundMenuItem;

/// Folded, it shows one switch button 15 points in from the top-left corner of the visible
/// area. A tap unfolds a column below it (sound on/off, camera in the play scene only, rate)
/// and a home button to its right, each moving out in 0.3 s; another tap folds them back under
/// it. Home and camera taps and the unfolding are reported to the delegate; muting and the info
/// pop-up are handled here. Each button keeps its place in `menuSlot`: n > 0 is n places below
/// the switch button, -n is n places to its right.
class MainMenu : public engine::Layer {
public:
    /// Seconds a button takes to move out or back.
    static constexpr float kMoveSeconds = 0.3f;
    /// Points between the buttons and from the visible area's edges.
    static constexpr float kGap = 15.0f;
    /// Seconds the camera flash takes to fade out.
    static constexpr float kFlashSeconds = 0.5f;

    /// A new, autoreleased menu, with the camera button when `showCamera` (the play scene), or
    /// null when it cannot be built. The owner adds it and sets the delegate.
    static MainMenu* createWithShowCamera(bool showCamera);
    /// Builds the folded menu; false when a button cannot be built.
    virtual bool initWithShowCamera(bool showCamera);

    /// The owner that hears home, camera and unfolding (not owned; may be null).
    void setDelegate(MainMenuDelegate* delegate) { delegate_ = delegate; }
    MainMenuDelegate* delegate() const { return delegate_; }

    /// Folds (false) or unfolds (true) as a tap on the switch button would, without its wobble,
    /// sound and click interval; does nothing when the menu is in that state already.
    void changeMenuStatus(bool open);
    bool isMenuOpened() const { return menuOpened_; }

    /// The switch button's action: unfolds a folded menu, folds an unfolded one.
    void meunOpenCloseSwitch(engine::Ref* sender);
    /// The sound button's action: flips the music and the effect mute switches each.
    void soundOnOffSwitch(engine::Ref* sender);
    /// The camera button's action (also the tool bar's camera tool): a 0.5 s flash with
    /// "Common:camera" (the delegate's callBackForCameraFlash), then the delegate's
    /// callBackForCamera.
    void gotoCamera(engine::Ref* sender);
    /// The rate button's action: opens the info pop-up on this layer.
    void gotoRate(engine::Ref* sender);
    /// The home button's action: the delegate's callBackForHome.
    void gotoHome(engine::Ref* sender);
    /// Enables a button that has arrived at its unfolded place.
    void enableOn(engine::Node* node);
    /// Tells the delegate that the camera flash is over.
    void callCameraDelegate();

    engine::Menu* buttonMenu() const { return buttonMenu_; }
    SoundMenuItem* switchButton() const { return switchButton_; }
    SoundMenuItem* soundButton() const { return soundButton_; }
    /// Null in a menu built without the camera.
    SoundMenuItem* cameraButton() const { return cameraButton_; }
    SoundMenuItem* rateButton() const { return rateButton_; }
    SoundMenuItem* homeButton() const { return homeButton_; }
    /// The switch button's home place, where the folded buttons rest.
    engine::Vec2 homePlace() const { return homePlace_; }

protected:
    MainMenu() = default;

private:
    SoundMenuItem* addButton(const char* picture, void (MainMenu::*action)(engine::Ref*), bool playClickSound,
                             int z, int slot);
    void showPicture(SoundMenuItem* button, const char* picture);

    MainMenuDelegate* delegate_ = nullptr;
    bool menuOpened_ = false;
    engine::Menu* buttonMenu_ = nullptr; // child of this layer
    SoundMenuItem* switchButton_ = nullptr; // children of buttonMenu_
    SoundMenuItem* soundButton_ = nullptr;
    SoundMenuItem* cameraButton_ = nullptr;
    SoundMenuItem* rateButton_ = nullptr;
    SoundMenuItem* homeButton_ = nullptr;
    engine::Vec2 homePlace_;
};

} // namespace game
