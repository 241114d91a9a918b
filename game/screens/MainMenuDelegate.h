#pragma once
// What the folding side menu (and the camera's answer) report to the screen that owns them.

namespace engine {
class Sprite;
}

namespace game {

/// Implemented by the play scene and the start screen; never owned by whoever calls it. Every
/// operation does nothing by default.
class MainMenuDelegate {
public:
    virtual ~MainMenuDelegate() = default;

    /// The home button was tapped.
    virtual void callBackForHome() {}
    /// The menu began to unfold.
    virtual void callBackForOpened() {}
    /// The camera flash has begun; the picture is captured when it has faded out.
    virtual void callBackForCameraFlash() {}
    /// The camera flash has faded out: time to capture the picture.
    virtual void callBackForCamera() {}
    /// Asked for a picture to hand to the camera; no picture by default.
    virtual engine::Sprite* callBackForMagic() { return nullptr; }
    /// The camera was left without a picture.
    virtual void callBackForMagicCancel() {}
    /// The camera's picture, made into a sprite.
    virtual void callBackForMagicOK(engine::Sprite* sprite) { (void)sprite; }
};

} // namespace game
