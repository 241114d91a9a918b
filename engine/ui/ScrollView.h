#pragma once
// A viewport onto a larger container node that the finger (or the game) moves.
#include <cstdint>
#include <functional>

#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

/// Which ways a scroll view moves its container.
enum class ScrollDirection { Horizontal, Vertical, Both };

/// Hears a scroll view move. Never owned by the view.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// The container moved (by a drag, an animation, inertia or `setContentOffset`).
    virtual void scrollViewDidScroll(ScrollView* view) {}
    /// The container was zoomed. Scroll views do not zoom; kept for delegates that expect it.
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

/// A layer showing a `viewSize()` window onto its `container()`. The container's position is the
/// content offset: (0, 0) puts the container's bottom-left corner at the view's bottom-left
/// corner. A drag moves the container along the allowed direction, within
/// [`minContainerOffset`, `maxContainerOffset`] (past them by up to half the view with bounce on,
/// springing back on release). Content outside the view is clipped through the renderer's stencil.
///
/// Touches: registered with priority 0 without swallowing, so a parent layer can follow the same
/// touch. `setTouchEnabled(false)` switches the own drag handling off for a game that moves the
/// container itself with `setContentOffset`/`setContentOffsetInDuration`.
class ScrollView : public Layer {
public:
    /// A new, autoreleased view of `viewSize`; `container` (retained) or a new empty Layer.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    ~ScrollView() override;

    /// Second construction phase.
    virtual bool initWithViewSize(Size viewSize, Node* container);

    /// Size of the window onto the container; also the view's own content size.
    void setViewSize(Size size);
    Size viewSize() const { return viewSize_; }

    /// Replaces the container (retained; the old one is removed). Null is refused.
    void setContainer(Node* container);
    Node* container() const { return container_; }
    /// Sets the size of the container (what can be scrolled through), not of the view.
    void setContentSize(Size size) override;
    /// The container's size.
    Size containerSize() const;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection direction() const { return direction_; }
    /// Lets a drag go past the bounds and spring back (on by default).
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }
    /// Clips the content to the view (on by default).
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    /// Distance in points a touch must move before it counts as a drag (8 by default).
    void setDragThreshold(float points) { dragThreshold_ = points; }
    float dragThreshold() const { return dragThreshold_; }

    /// The container's position.
    Vec2 contentOffset() const;
    /// Moves the container to `offset`: at once, or in 0.15 s when `animated`. Without bounce
    /// the offset is clamped into the bounds. Stops a running animation or fling.
    void setContentOffset(Vec2 offset, bool animated = false);
    /// Moves the container to `offset` in `seconds` (at once for 0 or less), not clamped.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    /// True while an offset animation runs.
    bool isAnimatingOffset() const { return animating_; }
    /// Called when an offset animation arrives (not when it is stopped early).
    void setOffsetAnimationFinished(std::function<void(ScrollView*)> callback) {
        animationFinished_ = std::move(callback);
    }

    /// The smallest offsets: x shows the right end of the container, y its top. Content smaller
    /// than the view sits at the view's top-left corner.
    Vec2 minContainerOffset() const;
    /// The largest offsets: x shows the left end, y the bottom.
    Vec2 maxContainerOffset() const;

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* delegate() const { return delegate_; }

    /// True while a touch drags the container.
    bool isDragging() const { return dragging_; }
    /// True when `worldPoint` lies inside the view (and the view and its ancestors are visible).
    bool isPointInView(Vec2 worldPoint) const;

    /// Switches the own drag handling on or off; switching off forgets a drag under way.
    void setTouchEnabled(bool enabled);

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void update(float dt) override;
    void onExit() override;

protected:
    ScrollView() = default;

    /// The container moved; tells the delegate. Table views lay out their cells here.
    virtual void onScrolled();
    /// A touch in the view moved past the drag threshold.
    virtual void onDragStarted() {}
    /// Forgets the touch being followed (switched off, cancelled, left the tree).
    virtual void forgetTouch();
    /// The id of the touch being followed, or -1.
    int trackedTouchId() const { return touchId_; }
    /// `offset` moved into [minContainerOffset, maxContainerOffset].
    Vec2 clampOffset(Vec2 offset) const;

private:
    Vec2 limitDrag(Vec2 offset) const;
    void moveContainerTo(Vec2 offset);
    void stopOffsetMotion();
    void settleIntoBounds();
    void keepUpdating();

    Node* container_ = nullptr; // retained (and a child)
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    float dragThreshold_ = 8;
    ScrollViewDelegate* delegate_ = nullptr;

    int touchId_ = -1;
    bool dragging_ = false;
    Vec2 lastStep_;         // the last drag step, the fling's starting speed per frame
    uint64_t lastMoveFrame_ = 0;
    Vec2 flingStep_;        // remaining fling speed in points per 1/60 s
    bool flinging_ = false;
    bool animating_ = false;
    Vec2 lastReportedOffset_;
    std::function<void(ScrollView*)> animationFinished_;
};

} // namespace engine
