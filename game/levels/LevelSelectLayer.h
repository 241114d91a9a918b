#pragma once
// The copy-mode level chooser: three pages of six level tiles in a paged strip, with page dots
// and a close button, opened as a pop-up over the start screen.
#include <string>
#include <vector>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Node;
class ScrollView;
}

namespace game {

class SoundMenuItem;

/// One level tile ("lsl_frame.png"): the level's thumbnail, a star band with the best stars
/// earned, and a lock mask while the level cannot be chosen.
///
/// A level is played once its stored "LevelOption_%d_starCount" is 1 or more; a played tile is
/// available from the start. The first tile that is not played is the open level: it becomes
/// available through `enableNextLvl`, with a one-time unlock burst recorded in
/// "LevelOption_%d_isEnabled" (never for level 0).
class LevelOption : public engine::Sprite {
public:
    /// The tag of the lock mask child.
    static constexpr int kLockMaskTag = 77;
    /// Stored keys (printf patterns with the level number).
    static constexpr const char* kStarCountKey = "LevelOption_%d_starCount";
    static constexpr const char* kEnabledKey = "LevelOption_%d_isEnabled";
    /// The most stars a tile shows; a stored count above it shows this many.
    static constexpr int kMaxStars = 3;

    /// A new, auto-released tile of level `levelIdx` built from the stored settings, or null
    /// when its frame picture cannot be loaded.
    static LevelOption* create(int levelIdx);

    /// The frame, then `updateContent`.
    virtual bool initWithIdx(int levelIdx);
    /// Adds the star band with the stored stars and the thumbnail; available when played, else
    /// covered by the lock mask.
    void updateContent();

    /// Makes the tile choosable and takes the lock mask away.
    void available();
    /// Stops the tile's actions and lets it breathe for ever (1.03 and 0.97, 0.8 s each way).
    void runTip();
    /// Makes the tile the open level. The first time (level 1 and up) the unlock is stored and
    /// played: the burst after 0.5 s, the mask gone 0.5 s later. Returns the page (1 to 3) of a
    /// newly unlocked level, else 0.
    int enableNextLvl();
    /// The unlock burst: "lvlLock.plist" at the tile's centre and "Common:unlock".
    void enableEffect();
    /// Tints the tile and its direct children grey (200, 200, 200), or back to white.
    void setSelectedColor(bool selected);

    int levelIdx() const { return levelIdx_; }
    bool isAvailable() const { return isAvailable_; }
    /// The stored best stars of a level, read as 0 to 3 (see StoredStars: a value no grading
    /// stores is logged; what is stored stays as it is).
    static int storedStars(int levelIdx);

protected:
    LevelOption() = default;

private:
    int levelIdx_ = 0;
    bool isAvailable_ = false;
};

/// The modal level chooser: a colour layer (black, opacity 180) with the body "lsl_bg.png", a
/// strip of 18 tiles in a scroll view of one page's width, page dots and a close button.
///
/// Touches: a swallowing targeted handler at priority -138 claims every touch; the close button's
/// menu shares the priority and, as a child, is asked first. A touch that begins on the body
/// drags the strip horizontally; lifted after less than 100 points it slides back to its page
/// (and chooses the available tile under its start when it moved less than 10 points), after
/// more it moves one page towards the swipe. The back key closes it once.
///
/// The page shown is kept for the process: a level select opens on the page the last one was
/// closed on, or on the page of a level that has just been unlocked when that is further on. The
/// very first opening with nothing newly unlocked slides from the last page to the first in 1 s.
class LevelSelectLayer : public engine::LayerColor {
public:
    /// The touch priority of the pop-up and its close button.
    static constexpr int kTouchPriority = -138;
    /// The start screen adds the level select at this z-order with this tag.
    static constexpr int kZOrder = 66;
    static constexpr int kTag = 502;
    static constexpr int kPageCount = 3;
    static constexpr int kLevelsPerPage = 6;
    static constexpr int kLevelCount = kPageCount * kLevelsPerPage;
    /// One page of the strip, and the scroll view's place on the body.
    static constexpr float kPageWidth = 486;
    static constexpr float kPageHeight = 726;
    /// A drag at least this long (points) turns the page; a shorter one slides back.
    static constexpr float kPageTurnDistance = 100;
    /// A touch that moved less than this (points) is a tap.
    static constexpr float kTapDistance = 10;
    /// Seconds of the first opening's slide and of a page change.
    static constexpr float kIntroSlideSeconds = 1.0f;
    static constexpr float kPageSlideSeconds = 0.15f;

    /// Every picture a level select may show (its body, tiles, stars, thumbnails, masks and page
    /// dots), so that a screen can have them ready before it opens one.
    static std::vector<std::string> pictureNames();

    /// Constructs without building; the start screen then calls `init`.
    LevelSelectLayer() = default;
    /// A new, auto-released, built level select, or null.
    static LevelSelectLayer* create();
    /// Keeps the current page for the next level select and purges unused textures.
    ~LevelSelectLayer() override;

    /// Builds the pop-up, opens the next level and picks the first page (see the class comment).
    /// False when the body, the close button or the scroll view cannot be built.
    bool init() override;

    /// Turns one page towards a swipe of `dx` (negative: to the next page) and slides the strip
    /// to the current page: in 0.15 s, or from the far end in 1 s when `fromEnd`.
    void updateScrollView(float dx, bool fromEnd);
    /// Shows the current page's dot selected and the others not.
    void refreshSelectPage();
    /// End of the opening slide: touches may scroll and choose.
    void refreshPageWhenScrolled();
    /// Leaves the start screen for the presentation of `levelIdx`, through the loading layer.
    void levelOptionClicked(int levelIdx);
    /// Shrinks away and removes itself, with "Common:close"; shows the host's more-games button.
    void close();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    /// Switches the back key off and closes.
    void onBackKey() override;

    /// The page the next level select starts from (0 before the first one was closed).
    static int lastPage() { return s_lastPage; }
    /// Sets it (a new process starts at 0).
    static void setLastPage(int page) { s_lastPage = page; }

    int curPage() const { return curPage_; }
    bool isScrollReady() const { return scrollReady_; }
    engine::Sprite* selectBg() const { return selectBg_; }
    engine::ScrollView* scrollView() const { return scrollView_; }
    SoundMenuItem* closeButton() const { return closeButton_; }
    /// Tile `levelIdx` (0 to 17), or null.
    LevelOption* levelOption(int levelIdx) const;
    /// The content offset that shows page `page` (1 to 3).
    static engine::Vec2 pageOffset(int page);

private:
    bool buildBody();
    void buildPageDots();
    void finishTouch(const engine::Touch& touch);
    LevelOption* availableOptionAt(engine::Vec2 worldPoint) const;

    static inline int s_lastPage = 0;

    int pageCount_ = kPageCount;
    int curPage_ = 1;
    bool scrollReady_ = false;
    bool dragging_ = false;
    bool leaving_ = false; // a level was chosen or the pop-up is closing
    float touchStartX_ = 0;
    float offsetStartX_ = 0;
    engine::Sprite* selectBg_ = nullptr;         // child
    engine::ScrollView* scrollView_ = nullptr;   // child of the body
    engine::Node* container_ = nullptr;          // the strip, inside the scroll view
    SoundMenuItem* closeButton_ = nullptr;       // in a menu on the body
    LevelOption* pressedOption_ = nullptr;       // a tile of the strip, or null
};

} // namespace game
