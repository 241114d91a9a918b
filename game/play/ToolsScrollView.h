#pragma once
// The paged tool bar along the bottom of the play scene, and the touch gestures that turn a
// finger on it, or on the face with a tool in hand, into make-up.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "game/play/ToolDetailsView.h"
#include "game/play/ToolsType.h"

namespace engine {
class Menu;
class ScrollView;
}

namespace game {

class MainMenu;
class ModelSprite;
class PageSprite;
class SoundMenuItem;
class FrameCopyCut;
class ToolIconSprite;

/// The tool bar: the icons of the tool pages file on pages one bar wide, page dots under them and
/// a slide button on the bar's top edge that sends the bar down and back up. A tap selects a
/// tool; tap tools and drag-and-brush tools open their details table, and the background,
/// border, particle and camera tools act at once. Every third choice plays a praise sound.
///
/// Touches: the layer registers at priority 2 and swallows what it claims (the details table,
/// at 1, and pop-ups, at -138, are asked first). A touch on the bar scrolls the page with the
/// finger, turns the page when lifted 100 points or more away, and taps the icon under it; an
/// upward swipe out of an icon picks the tool and starts using it at once. With a drag or
/// drag-and-brush tool in hand, a touch anywhere else drags or brushes on the model. One finger
/// at a time: while a touch is claimed, or while a drag target flies back, or while a brush
/// gesture lasts, no other touch is claimed.
///
/// The references to the side menu, the model and the scene's pictures are not owned.
class ToolsScrollView : public engine::Layer, public ToolDetailsViewDelegate {
public:
    /// Touch priority of the bar.
    static constexpr int kTouchPriority = 2;
    /// Z-order of the bar in the play scene.
    static constexpr int kSceneZ = 66;
    /// Minimum swipe, in inches, for a finger to leave an icon upwards (7/160 inch).
    static constexpr float kSwipeInches = 7.0f / 160.0f;
    /// A lift at least this far (points) from where the touch began turns the page.
    static constexpr float kPageTurnPoints = 100.0f;
    /// A lift at least this far (points) from where the touch began is no tap.
    static constexpr float kTapSlopPoints = 10.0f;
    /// Seconds of the opening scroll, of a page snap and of the bar's slide.
    static constexpr float kOpeningScrollSeconds = 1.0f;
    static constexpr float kPageSnapSeconds = 0.15f;
    static constexpr float kSlideSeconds = 0.1f;
    /// The mode of free play; every other mode is a copy-mode level.
    static constexpr int kFreeMode = -1;
    /// In copy mode, the slide button's left edge from the visible left edge: just right of the
    /// small target panel (175 points wide from the edge).
    static constexpr float kRightOfSmallTargetPanel = 186.0f;
    /// Points of the bar left on screen while it is down.
    static constexpr float kDownVisiblePoints = 30.0f;
    /// The least height of the slid-down bar's top edge in design points: over the bottom edge
    /// of the princess's picture (design y 0), which a tall phone shows.
    static constexpr float kDownCoverTop = 12.0f;
    /// Action tag of the slide button's bounce while the bar is down.
    static constexpr int kBounceTag = 100;
    /// Seconds the drag target takes to fly back.
    static constexpr float kFlyBackSeconds = 0.5f;
    /// Z-order of a drag target in the model.
    static constexpr int kDragTargetZ = 88888;
    /// Seconds after which a held whole-hair dye applies itself.
    static constexpr float kHairDyeAutoSeconds = 3.0f;
    /// Seconds from letting go of the dye to the end of the gesture: landed on the hair, missed.
    static constexpr float kHairDyeLandedSeconds = 2.0f;
    static constexpr float kHairDyeMissedSeconds = 0.5f;
    /// Number of backgrounds, of border choices (0 = none) and of particle effects (0 = none).
    static constexpr int kBackgroundCount = 17;
    static constexpr int kBorderCount = 13;
    static constexpr int kParticleCount = 17;

    /// Touch modes.
    enum TouchMode : int { kTouchNone = 0, kTouchOnBar = 1, kTouchDrag = 2, kTouchBrush = 4 };

    /// A new, autoreleased bar with no pages yet (see `setupWithMode`), or null.
    static ToolsScrollView* create();
    ~ToolsScrollView() override;

    /// Builds the bar picture "tsv_bg.png" along the bottom of the visible area.
    bool init() override;
    /// Draws the bar; while a details table is shown, the renderer's frame copy ends under it.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    /// Stores the side menu, the model and the scene's background and border pictures.
    void setRef(MainMenu* menu, ModelSprite* model, engine::Sprite* background, engine::Sprite* border);
    /// (Re)builds the pages, dots, scroll view and slide button: a negative mode is free mode,
    /// m >= 0 copy-mode level index m. Touches are taken 1.0 s later, after the opening scroll.
    void setupWithMode(int mode);
    /// The node that gets a one-time tip when the last page is first reached (not owned).
    void setLastPageTipTarget(engine::Node* target) { lastPageTipTarget_ = target; }
    engine::Node* lastPageTipTarget() const { return lastPageTipTarget_; }

    /// Slides the bar up with its button shown, or down with its button hidden; the details
    /// table follows.
    void setUIShow(bool show);
    /// True where the slid-down bar stays over the bottom edge of the princess's picture (a
    /// phone taller than 9:16 shows rows below it), rather than leaving 30 points on screen.
    bool isDownOverPictureEdge() const;
    /// Stops the selected icon's actions and hides it.
    void cancleSelToolAction();
    /// Closes the details table; the seconds its closing takes (0.5), or 0 without a table.
    float removeToolDetail();

    // --- Selection and taps ----------------------------------------------------------------

    /// Selects `icon` (lift and rock) and deselects every other icon.
    void selectTool(ToolIconSprite* icon);
    /// Toggles `icon`'s selection and deselects every other icon; the selected tool stays.
    void refreshSelToolStatus(ToolIconSprite* icon);
    /// The tap wobble of an icon that acts at once.
    void runClickAction(ToolIconSprite* icon);
    /// A tap on `icon`: closes an open table (true when it was this icon's), then acts or opens
    /// the icon's table.
    bool onToolIconClicked(ToolIconSprite* icon);
    /// Counts a choice; every third plays "Random:002" (colour) or "Random:003".
    void playRandSoundWithSeledCount(bool colour);
    /// True when world point `p` is on the bar, or on an icon standing above it; false while
    /// the bar is down.
    bool isInBgContainer(engine::Vec2 p) const;

    // --- Paging and sliding -------------------------------------------------------------------

    /// Turns the page by the sign of `dx` (negative: next) when there is one, then slides to the
    /// current page; `initial` is the opening scroll from the last page.
    void adjustScrollView(float dx, bool initial);
    /// Shows the current page's dot, deselects every icon and closes the table; gives the tip
    /// when the last page is reached.
    void refreshSelectPage();
    /// The opening scroll has arrived: the bar starts taking touches.
    void scrolledWhenInit();
    void bgGoDown();
    void bgGoUp();
    void downActionStartCall();
    void downActionEndCall();

    // --- Gestures -----------------------------------------------------------------------------

    void dragToolBegin(engine::Vec2 point);
    void dragToolMove(engine::Vec2 previous, engine::Vec2 current);
    void dragToolEnd();
    void resetDragTool();
    void NoDraging();
    void dragAndBrushToolBegin(engine::Vec2 point);
    void dragAndBrushToolMove(engine::Vec2 previous, engine::Vec2 current);
    void dragAndBrushToolEnd(engine::Vec2 point);
    void resetDragAndBrushTool();
    void updateHairColor();
    /// Shows the look a tool paints on (its brushed area or finished picture).
    void switchBrushRender(ToolsType tool);
    /// Makes the model's pen for the selected tool and shows it at `point`.
    void showBrushPen(engine::Vec2 point);
    /// Where a tool's pen picture stands relative to the finger.
    static engine::Vec2 getToolOffset(ToolsType tool);

    // --- Touches ------------------------------------------------------------------------------

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onExit() override;

    // --- Answers to the details table ---------------------------------------------------------

    void callBackForTDVClicked(ToolsType tool, int cell, engine::Color3B color, int extra) override;
    void callBackForTDVStart(ToolsType tool, int cell) override;
    void callBackForTDVDraging(ToolDetailDrag* preview, engine::Vec2 from, engine::Vec2 to) override;
    void callBackForTDVDragEnd(ToolsType tool, int cell, engine::Rect previewBox) override;
    void callBackForTDVBrushBegin(engine::Vec2 point) override;
    void callBackForTDVBrushMove(engine::Vec2 previous, engine::Vec2 current) override;
    void callBackForTDVBrushEnd(engine::Vec2 point) override;

    // --- State --------------------------------------------------------------------------------

    int getMode() const { return mode_; }
    engine::Sprite* getBar() const { return bar_; }
    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContainer() const { return container_; }
    SoundMenuItem* getSlideButton() const { return slideButton_; }
    /// True while the slide button shows "tsv_goUp.png" (the bar is down or going down).
    bool isBarDown() const { return barDown_; }
    int getPageCount() const { return pageCount_; }
    int getCurrentPage() const { return currentPage_; }
    const std::vector<PageSprite*>& getPageDots() const { return dots_; }
    /// Every icon of every page, in file order.
    const std::vector<ToolIconSprite*>& getIcons() const { return icons_; }
    /// The first icon of `tool`, or null.
    ToolIconSprite* findIcon(int tool) const;
    ToolIconSprite* getSelectedIcon() const { return selectedIcon_; }
    ToolDetailsView* getDetailsTable() const { return detailsTable_.get(); }
    int getBackgroundNumber() const { return backgroundNumber_; }
    int getBorderNumber() const { return borderNumber_; }
    int getParticleNumber() const { return particleNumber_; }
    bool isCameraAllowed() const { return cameraAllowed_; }
    /// Lets the camera tool work (again), as a set-up does; the play scene allows it after a photo.
    void setCameraAllowed(bool allowed) { cameraAllowed_ = allowed; }
    int getSelectionCount() const { return selectionCount_; }
    int getTouchMode() const { return touchMode_; }
    ToolIconSprite* getTouchedIcon() const { return touchedIcon_; }
    bool isDragging() const { return dragging_; }
    bool isBrushing() const { return brushing_; }
    bool isHairDyeReleased() const { return hairDyeReleased_; }
    bool isHairDyeApplied() const { return hairDyeApplied_; }
    engine::ParticleSystem* getFoundationParticle() const { return foundationParticle_.get(); }
    /// The slide button's place while the bar is up.
    engine::Vec2 slideButtonUpPlace() const;

protected:
    ToolsScrollView() = default;

private:
    // Building.
    void buildPages();
    void buildScrollView();
    void buildPageDots();
    void buildSlideButton();
    void setSlideButtonPicture(const char* picture);
    engine::Vec2 barUpPlace() const;
    engine::Vec2 barDownPlace() const;
    float barWidth() const;
    float barHeight() const;
    engine::Size slideButtonSize() const;

    // Taps.
    void cycleBackground(ToolIconSprite* icon);
    void cycleBorder(ToolIconSprite* icon);
    void cycleParticle(ToolIconSprite* icon);
    void openDetailsTable(ToolsType tool, float delay);
    void tapIcon(ToolIconSprite* icon);
    void swipeOutOfIcon(ToolIconSprite* icon, engine::Vec2 p);
    ToolIconSprite* iconAt(engine::Vec2 worldPoint) const;
    bool isSwipeOutOfIcon(engine::Vec2 d) const;

    // Gestures.
    void moveOnBar(engine::Vec2 previous, engine::Vec2 p);
    void endOnBar(engine::Vec2 p);
    void endTouch(const engine::Touch& touch);
    engine::Vec2 dragTargetWorldPlace(engine::Vec2 finger) const;
    void strokeBrush(ToolsType tool, engine::Vec2 previous, engine::Vec2 current, bool clear);
    void startHairDye();
    float selectedIconHeight() const;
    float dragTargetHeight() const;
    bool isClearToolChosen() const;
    ToolsType selectedTool() const;
    void scheduleBrushReset(float delay);

    // References the play scene owns.
    MainMenu* menu_ = nullptr;
    ModelSprite* model_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* border_ = nullptr;
    engine::Node* lastPageTipTarget_ = nullptr;

    int backgroundNumber_ = 0, borderNumber_ = 0, particleNumber_ = 0;
    bool cameraAllowed_ = false;
    int mode_ = -1;
    int selectionCount_ = 0;

    // The bar and its children (owned through the node tree).
    engine::Sprite* bar_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Menu* slideMenu_ = nullptr;
    SoundMenuItem* slideButton_ = nullptr;
    bool barDown_ = false;
    std::vector<PageSprite*> dots_;
    std::vector<ToolIconSprite*> icons_;
    int pageCount_ = 1;
    int currentPage_ = 1;

    ToolIconSprite* selectedIcon_ = nullptr;      // an icon of the container (or lifted into the model)
    engine::RefPtr<ToolDetailsView> detailsTable_; // also a child while it is shown

    // Touch state.
    int touchMode_ = kTouchNone;
    int touchId_ = -1; // the claimed touch, or -1
    engine::Vec2 touchStart_;
    float startOffset_ = 0;
    ToolIconSprite* touchedIcon_ = nullptr;
    bool acted_ = false;
    bool dragging_ = false;
    bool brushing_ = false;
    bool hairDyeReleased_ = false;
    bool hairDyeApplied_ = false;
    bool clearingHairDye_ = false; // a dye touch with the clear cell: it removes the dye, no gesture
    engine::RefPtr<engine::Node> dragTarget_; // the drag target while it is in the model
    engine::RefPtr<engine::ParticleSystem> foundationParticle_;
    FrameCopyCut* copyCut_ = nullptr; // child: where the frame copy ends while a table is shown
    bool openingScrolled_ = false;    // the opening scroll has arrived
};

} // namespace game
