#pragma once
// The pop-up that shows a captured look and saves it into the game's photo wall.
#include <string>
#include <vector>

#include "engine/nodes/LayerColor.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}

namespace game {

class SoundMenuItem;

/// Told when the share pop-up closes. Implemented by the play scene; never owned by the pop-up.
class ShareMenuDelegate {
public:
    virtual ~ShareMenuDelegate() = default;
    /// The pop-up has begun to close (its close button or the back key).
    virtual void callBackForClose() = 0;
};

/// A black layer of opacity 180 showing the captured picture large on a card, with the game's
/// logo on its bottom-right corner, a close button and a save button. While open it takes every
/// touch (priority -138, swallowing; its buttons share the priority and are asked first) and the
/// back key, which closes it. Saving renders the picture, without the logo, at photo size
/// (327 × 485) into the writable folder under a free photo number, enters it into the photo
/// index and has the host confirm; the pop-up stays open. A failed write changes nothing.
class ShareMenu : public engine::LayerColor {
public:
    /// The touch priority of the pop-up and its buttons.
    static constexpr int kTouchPriority = -138;
    /// The photo size in points; a saved picture is this size in whole points.
    static constexpr float kPhotoWidth = 327.0f;
    static constexpr float kPhotoHeight = 107.0f * 327.0f / 72.0f; // 485.96
    static constexpr int kSavedWidth = 327;
    static constexpr int kSavedHeight = 485;

    /// A new, autoreleased pop-up around `image` (which becomes its child), or null when it
    /// cannot be built. The creator sets the delegate and adds the pop-up.
    static ShareMenu* create(engine::Sprite* image);
    ~ShareMenu() override;

    /// The pictures the pop-up shows around the captured one, for loading them ahead of it.
    static std::vector<std::string> pictureNames();

    /// Builds the pop-up around `image` and starts its opening; false when a part is missing.
    bool initWithSharedImage(engine::Sprite* image);

    /// The save button: renders the picture at photo size and stores it as a new waiting photo.
    /// True when the picture was written (and entered into the index).
    bool toApp(engine::Ref* sender);
    /// The close button (and the back key): closes and tells the delegate, once.
    void close(engine::Ref* sender);
    /// The closing: scale to 1.1 in 0.2 s, then remove itself; plays "Common:close".
    void hidden();

    /// The owner told about the closing (not owned; may be null).
    void setDelegate(ShareMenuDelegate* delegate) { delegate_ = delegate; }
    ShareMenuDelegate* delegate() const { return delegate_; }

    /// Takes every touch while open.
    bool onTouchBegan(const engine::Touch& touch) override;
    /// The back key closes the pop-up.
    void onBackKey() override;

    engine::Sprite* sharedImage() const { return sharedImage_; }
    engine::Sprite* shareLogo() const { return shareLogo_; }
    engine::Sprite* card() const { return card_; }
    engine::Menu* buttonMenu() const { return buttonMenu_; }
    SoundMenuItem* closeButton() const { return closeButton_; }
    engine::MenuItemSprite* saveButton() const { return saveButton_; }
    bool isClosing() const { return closing_; }

protected:
    ShareMenu() = default;

private:
    bool layOutPicture(engine::Sprite* image);
    bool layOutButtons();

    ShareMenuDelegate* delegate_ = nullptr;
    engine::Sprite* sharedImage_ = nullptr; // child
    engine::Sprite* shareLogo_ = nullptr;   // child of the picture
    engine::Sprite* card_ = nullptr;        // child
    engine::Menu* buttonMenu_ = nullptr;    // child
    SoundMenuItem* closeButton_ = nullptr;  // in the menu
    engine::MenuItemSprite* saveButton_ = nullptr; // in the menu
    bool closing_ = false;
};

} // namespace game
