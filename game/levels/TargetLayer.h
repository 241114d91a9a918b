#pragma once
// The copy-mode target panel: the look to copy, in a frame that starts large in the middle of the
// screen and then shrinks, spinning, into the top-left area as a reminder.
#include "engine/base/Geometry.h"
#include "engine/nodes/LayerColor.h"

namespace engine {
class ClippingNode;
class Sprite;
}

namespace game {

class SoundMenuItem;

/// A colour layer (black, opacity 180 at creation) holding the framed target picture of one
/// level. It opens large in the middle, shrinks to the corner after 2.5 s, grows back on a tap on
/// the small panel and shrinks again on a tap anywhere (or the back key) while large. A button
/// beside the small panel slides it out to the left edge and back.
///
/// Touches: a swallowing targeted handler at priority -138. Every touch is swallowed while an
/// animation runs; while small, touches outside the panel are not claimed and reach the screen
/// beneath. Hidden (once the level is graded), it claims no touch at all. A touch that moves
/// more than 0.0875 inch is not a tap.
class TargetLayer : public engine::LayerColor {
public:
    /// The touch priority of the panel and its button.
    static constexpr int kTouchPriority = -138;
    /// Z-order of the layer while the panel is large (after a grow) and while small.
    static constexpr int kLargeZOrder = 222;
    static constexpr int kSmallZOrder = 44;
    /// Seconds the panel stays large after creation before it shrinks.
    static constexpr float kFirstShrinkDelay = 2.5f;
    /// Seconds of a grow or shrink, and of a slide.
    static constexpr float kResizeSeconds = 0.5f;
    static constexpr float kSlideSeconds = 0.1f;
    /// Scale and rotation of the panel at the centre and at the corner.
    static constexpr float kLargeScale = 1.0f;
    static constexpr float kLargeRotation = 720.0f;
    static constexpr float kSmallScale = 0.35f;
    static constexpr float kSmallRotation = -720.0f;
    /// How far a touch may move, in inches, and still be a tap.
    static constexpr float kTapSlopInches = 0.0875f;
    /// The target picture of a level (printf pattern with the level number).
    static constexpr const char* kTargetPicturePattern = "tl_tar_%i.png";

    /// A new, auto-released panel for `level` (0 to 17), or null when it cannot be built.
    static TargetLayer* createByTargetIdx(int level);

    /// Builds the layer and the panel at the centre, large, and starts the 2.5 s timer before the
    /// first shrink. False when a frame picture or button cannot be made. A missing target
    /// picture is logged and leaves the frame's window empty.
    virtual bool initByTargetIdx(int level);

    /// True while the panel is large (or, right after creation, waiting for its first shrink).
    bool isEnlargeStatus() const { return enlarged_; }
    /// True while an animation runs (and during the first 2.5 s); every touch is swallowed then.
    bool isBusy() const { return busy_; }
    /// The play scene holds the panel busy while the level is graded.
    void setBusy(bool busy) { busy_ = busy; }

    /// Grows the panel back to the centre ("Copymode:001").
    void runToEnlarge();
    /// Shrinks the panel to the corner ("Copymode:002").
    void runToReduce();
    /// Ends a grow or shrink: flips the large state and listens to the back key again.
    void runOver();
    /// Slides the small panel out to the left edge; the button then slides it back.
    void closeEvent();
    /// Slides the panel back to the corner.
    void openEvent();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    /// While large, the back key shrinks the panel.
    void onBackKey() override;
    /// Ends the renderer's copy of the frame's opening first: the veil fades and the panel changes
    /// its place in the drawing order, so nothing of them is kept in the copy (see FrameCopyCut).
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    /// The frame ("tl_bg.png"); every other part of the panel hangs on it.
    engine::Sprite* panel() const { return panel_; }
    /// Shows the target picture through the window of the frame.
    engine::ClippingNode* clipNode() const { return clipNode_; }
    /// The target picture, or null when the level has none.
    engine::Sprite* targetPicture() const { return targetPicture_; }
    /// The slide-away / slide-back button.
    SoundMenuItem* toggleButton() const { return toggleButton_; }
    /// True while the button slides the panel back (it shows "tl_open.png").
    bool isSlidAway() const { return toggleOpens_; }
    /// True while a touch that may still become a tap is under way.
    bool isTracking() const { return tracking_; }

    /// Where the panel sits when large (centre of the visible area) and when small.
    static engine::Vec2 centrePlace();
    static engine::Vec2 cornerPlace();
    /// Where the slid-away panel sits, at the left edge.
    static engine::Vec2 slidAwayPlace();

protected:
    TargetLayer() = default;

private:
    bool buildPanel(int level);
    void tintPanel(engine::Color3B color);
    void movePanel(engine::Vec2 place, float scale, float rotation);
    void slideToggleButton(const char* picture, bool toOpen, float dx);

    engine::Sprite* panel_ = nullptr;           // child
    engine::ClippingNode* clipNode_ = nullptr;  // child of the panel
    engine::Sprite* targetPicture_ = nullptr;   // child of the clipping node
    SoundMenuItem* toggleButton_ = nullptr;     // in a menu on the panel
    bool enlarged_ = true;
    bool busy_ = false;
    bool tracking_ = false;
    bool toggleOpens_ = false; // the button shows "tl_open.png" and slides the panel back
    engine::Vec2 touchStart_;
};

} // namespace game
