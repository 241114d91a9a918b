#pragma once
// The play scene: the layer on which the player makes the princess up.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/app/BuiltAhead.h"
#include "game/levels/OutputConfirmDelegate.h"
#include "game/model/ModelSprite.h"
#include "game/photos/ShareMenu.h"
#include "game/screens/MainMenuDelegate.h"

namespace engine {
class Menu;
class Scene;
class Sprite;
}

namespace game {

class MainMenu;
class OutputConfirm;
class ShareMenu;
class TargetLayer;
class SoundMenuItem;
class ToolsScrollView;

/// Joins the background, the model, the border, the tool bar, the side menu and the done
/// button. Free mode (level -1): the side menu starts unfolded, "done" celebrates the look and
/// returns to the start screen 4.5 s later. Copy mode (levels 0 to 17): the side menu starts
/// folded, the target panel shows the look to copy, and "done" grades the look against the
/// level's check file, keeps the best stars ("LevelOption_<level>_starCount") and opens the
/// grading pop-up 4.5 s later. The camera captures the scene (background, model, border) into a picture and opens
/// the share pop-up over it. Entered and left through the loading layer.
///
/// Children and their z-order: background 0, model 1, border 30, tool bar 66, done menu 77,
/// side menu 88, target panel 222, share pop-up 888, done particles 988, grading pop-up 999,
/// check-file export pop-up 181818.
class MainGameLayer : public engine::Layer,
                      public BuiltAhead,
                      public MainMenuDelegate,
                      public ShareMenuDelegate,
                      public OutputConfirmDelegate {
public:
    /// The level of free mode.
    static constexpr int kFreeModeLevel = -1;
    /// Z-orders of the scene's parts.
    static constexpr int kBackgroundZ = 0;
    static constexpr int kModelZ = 1;
    static constexpr int kBorderZ = 30;
    static constexpr int kToolsZ = 66;
    static constexpr int kDoneMenuZ = 77;
    static constexpr int kSideMenuZ = 88;
    static constexpr int kTargetPanelZ = 222;
    static constexpr int kShareMenuZ = 888;
    static constexpr int kDoneParticlesZ = 988;
    static constexpr int kGradeZ = 999;
    static constexpr int kOutputConfirmZ = 181818;
    /// The copy-mode levels.
    static constexpr int kFirstLevel = 0;
    static constexpr int kLastLevel = 17;
    /// The stored best star count of a level (printf pattern with the level index).
    static constexpr const char* kStarCountKeyPattern = "LevelOption_%d_starCount";
    /// Points between the done button and the visible area's top-right corner.
    static constexpr float kDoneInset = 20.0f;
    /// Free mode: the done button waits this long, then fades in over kDoneFadeSeconds.
    static constexpr float kFreeDoneDelay = 1.0f;
    /// Copy mode: the done button waits this long, then fades in over kDoneFadeSeconds.
    static constexpr float kCopyDoneDelay = 2.0f;
    static constexpr float kDoneFadeSeconds = 1.0f;
    /// Seconds from "done" to the start screen in free mode.
    static constexpr float kFreeDoneSeconds = 4.5f;
    /// Copy mode: seconds from "done" to the grading pop-up, and from there until the target
    /// panel is no longer held busy.
    static constexpr float kGradeDelay = 4.5f;
    static constexpr float kGradeBusySeconds = 8.0f;
    /// The size of the exported model picture (the design size).
    static constexpr int kExportWidth = 768;
    static constexpr int kExportHeight = 1152;
    /// The play scene's music.
    static constexpr const char* kMusicKey = "BGM:makeup";

    /// Constructs without initialising (the loading layer initialises it); -1 is free mode.
    explicit MainGameLayer(int level) : levelIdx_(level) {}
    ~MainGameLayer() override = default;

    /// A scene holding the start screen with a loading layer already on its way into free mode:
    /// a way straight into the play scene for automation, through the same curtain a player sees.
    static engine::Scene* createFreeModeScene();
    /// The same way into copy mode for `level` (0 to 17). Another level is logged and leads into
    /// free mode instead.
    static engine::Scene* createCopyModeScene(int level);

    /// Builds the scene; see the class comment.
    bool init() override;
    /// Builds the model ahead, a part a call (see ModelSprite::buildStep); init then adds it.
    bool buildAhead() override;

    /// The done button's action in free mode: hides the menus and the tool bar, celebrates with
    /// particles and voices, and leaves for the start screen 4.5 s later.
    void freeModeCompleted();

    /// The done button's action in copy mode: hides the menus, the tool bar and the target
    /// panel (held busy), celebrates, grades the look, keeps the stars when they beat the stored
    /// ones, plays the rating voice and opens the grading pop-up 4.5 s later.
    void levelCompleted();
    /// Opens the grading pop-up with the stars and the model's picture.
    void showResult();
    /// Lets the target panel go from busy, 8 s after the grading pop-up opened.
    void showResultActionEnd();
    /// The stored best star count of `level`, 0 to 3 (0 when none; see StoredStars).
    static int storedStars(int level);

    /// Authoring: opens the level-number pop-up for the check-file export.
    void exportModelInfo();
    // OutputConfirmDelegate
    /// Writes the current look as level `level` (0 to 17): the model's picture "check<level>.png"
    /// and the check file with its reference pictures, all in the writable folder. False (with a
    /// log line) for another level or when a file could not be written.
    bool outputConfirmOK(int level) override;

    // MainMenuDelegate
    /// Leaves for the start screen through a loading layer (once).
    void callBackForHome() override;
    /// Captures the scene and opens the share pop-up with the picture.
    void callBackForCamera() override;
    /// Opens the share pop-up with a picture the camera brought.
    void callBackForMagicOK(engine::Sprite* sprite) override;
    /// As callBackForClose.
    void callBackForMagicCancel() override;

    // ShareMenuDelegate
    /// The share pop-up closes: the menus come back and the camera tool works again.
    void callBackForClose() override;

    /// The back key: nothing while a pop-up or the target panel is busy, else home.
    void keyBackClicked();
    void onBackKey() override { keyBackClicked(); }

    /// The skin of a level's model: 2 for levels 1, 4, 6, 11, 13; 1 for 2, 5, 15, 17; else 0.
    static ModelSkin getSkinBylslId(int level);
    /// 1 in free mode; 2 for levels 0 and 1, 3 for 2, 4 for 3, 5 for 4 and 5, 6 from 6 on.
    int getTsModeVal() const;

    /// The captured picture of the scene as the share pop-up shows it (the right way up, smooth
    /// filtering), or null. Hides nothing.
    engine::Sprite* captureScene();

    int levelIdx() const { return levelIdx_; }
    int stars() const { return stars_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* border() const { return border_; }
    ModelSprite* model() const { return model_; }
    MainMenu* sideMenu() const { return sideMenu_; }
    ToolsScrollView* toolsView() const { return toolsView_; }
    engine::Menu* doneMenu() const { return doneMenu_; }
    /// The target panel in copy mode, or null.
    TargetLayer* targetPanel() const { return targetPanel_; }
    /// The open export pop-up among the children, or null.
    OutputConfirm* outputConfirm() const;
    SoundMenuItem* doneButton() const { return doneButton_; }
    /// The open share pop-up among the children, or null.
    ShareMenu* shareMenu() const;
    bool isLeaving() const { return leaving_; }

private:
    bool buildDoneButton();
    void setUpFreeMode();
    void setUpCopyMode();
    void playMusic();
    void openShareMenu(engine::Sprite* picture);
    void showMenus(bool show);
    bool isPopUpOpen() const;
    bool isTargetPanelBusy() const;
    /// Slides the tool bar down and then hides it for the rest of the scene.
    void putAwayToolBar();
    void addDoneParticles();
    void storeBestStars();
    void playRatingVoices();

    int levelIdx_ = kFreeModeLevel;
    engine::Sprite* background_ = nullptr;   // child
    engine::Sprite* border_ = nullptr;       // child
    ModelSprite* model_ = nullptr;           // child
    engine::RefPtr<ModelSprite> modelAhead_; // built ahead of init, until init adds it
    MainMenu* sideMenu_ = nullptr;           // child
    ToolsScrollView* toolsView_ = nullptr;   // child, or null when it could not be built
    TargetLayer* targetPanel_ = nullptr;     // child in copy mode, else null
    engine::Menu* doneMenu_ = nullptr;       // child
    SoundMenuItem* doneButton_ = nullptr;    // in the done menu
    int stars_ = 0;
    bool leaving_ = false;
    bool graded_ = false;
};

} // namespace game
