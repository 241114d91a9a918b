#pragma once
// The start screen: the two modes (free play and the copy levels), the photo wall with its four
// frames, the side menu, and the first-play guide that points at what to try next.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "game/photos/PictureLayerDelegate.h"
#include "game/screens/MainMenuDelegate.h"

namespace engine {
class Menu;
class Node;
class ParticleSystem;
class Sprite;
}

namespace game {

class MainMenu;
class SoundMenuItem;

/// The screen between the title screen and play, in design coordinates.
///
/// Photos of the four frames lie under "start_bg.png", whose windows show them; invisible frame
/// buttons (priority -1) open the photo pop-up for their frame. The free button leaves for the
/// play scene in free mode, the copy button opens the level select. Pop-ups opened here carry the
/// tag 502; while one is open the guide waits and the back key is left to it.
///
/// The guide: 8 s after `init`, then every 6 s, a sparkle circles the copy button, the free button
/// or a random frame (as the play record chooses), with two voice lines.
class StartLayer : public engine::Layer, public MainMenuDelegate, public PictureLayerDelegate {
public:
    /// Tag of the pop-ups opened on this screen (level select, photo pop-up).
    static constexpr int kPopupTag = 502;
    /// Z-orders of the screen's parts.
    static constexpr int kRoomZ = -10, kPhotoMenuZ = 10, kBackgroundZ = 11, kModeMenuZ = 13, kGuideZ = 15,
                         kSideMenuZ = 55, kPhotoBurstZ = 60, kLevelSelectZ = 66, kPhotoPopupZ = 77;
    /// Points kept free between the photo wall or the mode buttons and the visible edges.
    static constexpr float kWallMargin = 6;
    /// Touch priority of the frame buttons' menu.
    static constexpr int kPhotoMenuPriority = -1;
    /// Number of photo frames.
    static constexpr int kFrameCount = 4;
    /// Points a photo's top stands above its frame rectangle.
    static constexpr float kPhotoRaise = 22;
    /// Seconds until the level select opens by itself, and of the mode buttons' fade-in.
    static constexpr float kLevelSelectDelay = 1.0f;
    static constexpr float kModeFadeSeconds = 1.5f;
    /// The mode buttons' breathing: the scale they grow to and the seconds of each half.
    static constexpr float kBreathScale = 1.07f;
    static constexpr float kBreathSeconds = 1.2f;
    /// Seconds until the first guide sparkle, between two sparkles, and of each side of its path.
    static constexpr float kGuideFirstDelay = 8.0f;
    static constexpr float kGuideInterval = 6.0f;
    static constexpr float kGuideLegSeconds = 0.5f;

    /// Constructs without building; the loading layer calls `init`. With `openLevelSelect` the
    /// level select opens by itself one second after the screen is built.
    explicit StartLayer(bool openLevelSelect) : openLevelSelect_(openLevelSelect) {}

    /// Starts the music, builds the screen, starts the buttons' entrance and the guide. False when
    /// a part the screen cannot work without (a mode button, the side menu) cannot be built.
    bool init() override;

    /// Frame rectangle `i` (1 to 4; any other value gives frame 4), lower-left corner and size.
    static engine::Rect getPhotoBtnRectWithIdx(int i);
    /// A new, autoreleased sprite of frame `i`'s saved photo, or of "photo_defFrame<i>.jpg" when it
    /// has none (or its file cannot be loaded); null when neither loads.
    static engine::Sprite* getPhotoByBtnId(int i);

    /// The free button: leaves for the play scene in free mode (once).
    void freePlay();
    /// The copy button: opens the level select, unless a pop-up is open already.
    void showCustomesPass();
    /// A frame button: opens the photo pop-up for the button's frame (its tag), unless a pop-up
    /// is open already.
    void openPhotos(engine::Node* button);
    /// One step of the guide: a new sparkle with its voice lines, unless a pop-up is open.
    void guideTask();

    /// The side menu's home button: leaves for the title screen (once).
    void callBackForHome() override;
    /// The photo pop-up closed; a changed frame shows its new photo with a burst.
    void onPictureLayerClose(int frameIdx, bool changed) override;
    /// Back to the title screen, unless a pop-up (here or in the side menu) is open.
    void onBackKey() override;

    bool wantsLevelSelect() const { return openLevelSelect_; }
    SoundMenuItem* freeButton() const { return freeButton_; }
    SoundMenuItem* copyButton() const { return copyButton_; }
    MainMenu* sideMenu() const { return sideMenu_; }
    engine::Menu* modeMenu() const { return modeMenu_; }
    engine::Menu* photoMenu() const { return photoMenu_; }
    /// The guide sparkle now shown, or null.
    engine::ParticleSystem* guideNode() const { return guideNode_; }
    /// The photo of frame `i` (1 to 4), or null.
    engine::Sprite* photoAt(int i) const;
    /// True once the change to another screen has begun.
    bool isLeaving() const { return leaving_; }
    /// The scale of the photo wall and the mode buttons: 1 where they fit the visible area,
    /// less on a narrower screen (the room behind them, the side menu and the pop-ups keep 1).
    float wallScale() const { return wallScale_; }
    /// Where a design point of the wall (a frame rectangle, a button place) shows on the screen.
    engine::Vec2 wallPoint(engine::Vec2 design) const;

private:
    void playMusic();
    void addBackground();
    bool addModeButtons();
    void addPhotoWall();
    void fitWallToScreen();
    engine::Vec2 wallCentre() const;
    engine::Rect wallBox(const engine::Rect& design) const;
    void removeGuide();
    void keepLevelSelectPictures();
    bool hasPopup() const;
    void leaveFor(engine::Layer* next);

    bool openLevelSelect_ = false;
    bool leaving_ = false;
    SoundMenuItem* freeButton_ = nullptr;     // in the mode menu
    SoundMenuItem* copyButton_ = nullptr;     // in the mode menu
    MainMenu* sideMenu_ = nullptr;            // child
    engine::Menu* modeMenu_ = nullptr;        // child
    engine::Menu* photoMenu_ = nullptr;       // child
    engine::Sprite* room_ = nullptr;          // child
    engine::Sprite* frames_ = nullptr;        // child
    engine::ParticleSystem* guideNode_ = nullptr; // child, or null
    float wallScale_ = 1;
    // The level select's pictures, loaded with the screen (whose curtain prefetches them) so
    // that opening it decodes nothing on this thread.
    std::vector<engine::RefPtr<engine::Texture2D>> levelSelectPictures_;
};

} // namespace game
