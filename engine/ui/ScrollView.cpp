/*
 * Scrolls by changing the container's position, which is itself the content offset. Immediate
 * moves go through `moveContainerTo`, which reports each change; animated moves run as an action
 * on the container, and `update` notices them by comparing with the last reported offset. A touch
 * is followed by its id, becomes a drag past the threshold, and on release turns into a fling or a
 * spring back. Updates are scheduled when a fling or animation starts and end themselves once
 * neither is running.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr int kOffsetActionTag = 0x5c011;
constexpr float kAnimatedOffsetSeconds = 0.15f;
constexpr float kFlingDecayPerFrame = 0.95f;
constexpr float kFlingStopSpeed = 0.5f;  // points per 1/60 s
constexpr float kFlingStartSpeed = 1.0f; // slower releases do not fling
constexpr uint64_t kFlingMaxIdleFrames = 2;
} // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return createWith(new ScrollView, [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

ScrollView::~ScrollView() {
    if (container_) {
        // The action's final callback captures this view, and the container may outlive it through
        // other references, so the action has to stop here.
        container_->stopActionByTag(kOffsetActionTag);
        container_->release();
    }
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    setViewSize(viewSize);
    setContainer(container ? container : Layer::create());
    Layer::setTouchEnabled(true);
    return container_ != nullptr;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    // Goes to `Node` directly because this class's own `setContentSize` resizes the container, not
    // the view.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container) {
        log("ScrollView: a null container is refused");
        return;
    }
    if (container == container_) return;
    if (container_) {
        container_->stopActionByTag(kOffsetActionTag);
        animating_ = false;
        removeChild(container_, true);
        container_->release();
    }
    container_ = container;
    container_->retain();
    // With the anchor point ignored, the position names the container's bottom-left corner, as the
    // offset arithmetic assumes.
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setPosition({0, 0});
    addChild(container_);
    // Starting from the new container's position keeps `update` from reporting the swap as a
    // scroll.
    lastReportedOffset_ = container_->position();
}

void ScrollView::setContentSize(Size size) {
    if (container_) container_->setContentSize(size);
}

Size ScrollView::containerSize() const { return container_ ? container_->contentSize() : Size{}; }

Vec2 ScrollView::contentOffset() const { return container_ ? container_->position() : Vec2{}; }

// x is capped at 0, but y may be positive. In a view 100 high, content 300 high gives y = -200.
// Content 40 high gives y = 60 here and in `maxContainerOffset`, so it has no room to move and
// rests at the top.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = containerSize();
    const float w = content.width * container_->scaleX(), h = content.height * container_->scaleY();
    return {std::min(viewSize_.width - w, 0.f), viewSize_.height - h};
}

Vec2 ScrollView::maxContainerOffset() const {
    const Size content = containerSize();
    const float h = content.height * container_->scaleY();
    return {0, std::max(viewSize_.height - h, 0.f)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    // `std::clamp` needs lo <= hi. That holds here: the x minimum is capped at 0, and both y
    // bounds start from the same difference, which the maximum can only raise.
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 ScrollView::limitDrag(Vec2 offset) const {
    if (!bounceable_) return clampOffset(offset);
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // With a view 100 high and content 300 high, a bouncing drag can take y from -250 to 50, where
    // the bounds are -200 and 0.
    const float sx = viewSize_.width / 2, sy = viewSize_.height / 2;
    return {std::clamp(offset.x, lo.x - sx, hi.x + sx), std::clamp(offset.y, lo.y - sy, hi.y + sy)};
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!bounceable_) offset = clampOffset(offset);
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
        return;
    }
    stopOffsetMotion();
    moveContainerTo(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopOffsetMotion();
    if (seconds <= 0) {
        moveContainerTo(offset);
        return;
    }
    // The callback belongs to the same sequence as the move, so stopping the sequence by its tag
    // also drops the finish notice.
    auto* move = Sequence::create(MoveTo::create(seconds, offset), CallFunc::create([this] {
                                      // Cleared before the callbacks below, since they may start
                                      // another animation that sets the flag again.
                                      animating_ = false;
                                      // The last step of the move may not have been seen by
                                      // `update` yet; reporting it here lets the delegate hear of
                                      // the final offset before the finish callback runs.
                                      if (contentOffset() != lastReportedOffset_) onScrolled();
                                      if (animationFinished_) animationFinished_(this);
                                  }));
    move->setTag(kOffsetActionTag);
    container_->runAction(move);
    animating_ = true;
    keepUpdating();
}

void ScrollView::moveContainerTo(Vec2 offset) {
    if (offset == contentOffset()) return;
    container_->setPosition(offset);
    onScrolled();
}

// Leaves the update scheduled; the next `update` unschedules itself if it finds neither motion
// active.
void ScrollView::stopOffsetMotion() {
    if (animating_) {
        container_->stopActionByTag(kOffsetActionTag);
        animating_ = false;
    }
    flinging_ = false;
}

void ScrollView::keepUpdating() { scheduleUpdate(); }

void ScrollView::update(float dt) {
    if (flinging_) {
        // The fling speed is per 1/60 s, so the elapsed time is converted to that unit. At dt =
        // 1/30 the step counts twice and the speed decays by 0.95 squared, about 0.9, which keeps
        // the slowdown independent of the frame rate.
        const float frames = dt * 60;
        const Vec2 target = contentOffset() + flingStep_ * frames;
        const Vec2 clamped = clampOffset(target);
        moveContainerTo(clamped);
        flingStep_ = flingStep_ * std::pow(kFlingDecayPerFrame, frames);
        // An axis stopped by its bound loses its speed while the other carries on. Once both are
        // zero, the length is below the stop speed and the fling ends.
        if (clamped.x != target.x) flingStep_.x = 0;
        if (clamped.y != target.y) flingStep_.y = 0;
        if (flingStep_.length() < kFlingStopSpeed) flinging_ = false;
    }
    // Actions move the container without passing through `moveContainerTo`, so their progress is
    // reported from here.
    if (contentOffset() != lastReportedOffset_) onScrolled();
    if (!flinging_ && !animating_) unscheduleUpdate();
}

void ScrollView::onScrolled() {
    lastReportedOffset_ = contentOffset();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

bool ScrollView::isPointInView(Vec2 worldPoint) const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return Rect{{0, 0}, viewSize_}.contains(convertToNodeSpace(worldPoint));
}

void ScrollView::setTouchEnabled(bool enabled) {
    if (!enabled && touchId_ >= 0) forgetTouch();
    Layer::setTouchEnabled(enabled);
}

void ScrollView::forgetTouch() {
    touchId_ = -1;
    dragging_ = false;
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    if (touchId_ >= 0) {
        // The host reuses ids (the mouse is always 0): the same id again means the old touch
        // ended somewhere we did not hear of.
        if (touch.id() != touchId_) return false;
        forgetTouch();
    }
    if (!container_ || !isPointInView(touch.location())) return false;
    touchId_ = touch.id();
    dragging_ = false;
    lastStep_ = {};
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    if (touch.id() != touchId_) return;
    if (!dragging_) {
        // Measured from where the touch began, not from the last event, so several small moves can
        // add up to a drag.
        if (touch.location().distance(touch.startLocation()) < dragThreshold_) return;
        dragging_ = true;
        // Touching down does not halt a fling or animation. It is stopped here, when the touch
        // becomes a drag, so that the two do not both move the container.
        stopOffsetMotion();
        onDragStarted();
    }
    Vec2 step = touch.delta();
    if (direction_ == ScrollDirection::Horizontal) step.y = 0;
    if (direction_ == ScrollDirection::Vertical) step.x = 0;
    const Vec2 before = contentOffset();
    moveContainerTo(limitDrag(before + step));
    // Taken from how far the container really moved, after direction and limits were applied, so a
    // drag pressed against its limit leaves no speed for a fling.
    lastStep_ = contentOffset() - before;
    lastMoveFrame_ = Director::instance().frameCount();
}

void ScrollView::onTouchEnded(const Touch& touch) {
    if (touch.id() != touchId_) return;
    // A finger that rested before lifting should not fling: after a last move on frame 100, a
    // release on frame 102 still counts as recent, one on frame 103 does not. An offset beyond the
    // bounds also rules out a fling, and the container springs back instead.
    const bool recent = Director::instance().frameCount() - lastMoveFrame_ <= kFlingMaxIdleFrames;
    if (dragging_ && recent && lastStep_.length() >= kFlingStartSpeed &&
        clampOffset(contentOffset()) == contentOffset()) {
        flingStep_ = lastStep_;
        flinging_ = true;
        keepUpdating();
    } else {
        settleIntoBounds();
    }
    forgetTouch();
}

void ScrollView::onTouchCancelled(const Touch& touch) {
    if (touch.id() != touchId_) return;
    settleIntoBounds();
    forgetTouch();
}

void ScrollView::settleIntoBounds() {
    const Vec2 inside = clampOffset(contentOffset());
    if (inside != contentOffset()) setContentOffsetInDuration(inside, kAnimatedOffsetSeconds);
}

void ScrollView::onExit() {
    // An id left behind would make `onTouchBegan` refuse a touch with a different id once the view
    // is back in the tree.
    forgetTouch();
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // The clip quad is built in world space, so the view's own transform is applied here;
    // `Layer::visit` is still given the parent's.
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    V3F_C4B_T2F_Quad quad;
    // Stored as bottom-left, bottom-right, top-left, top-right to match the vertex pointers below.
    // The cover test swaps the last two so that the corners follow the outline.
    const Vec2 corners[4] = {toWorld.apply(Vec2{0, 0}), toWorld.apply(Vec2{viewSize_.width, 0}),
                             toWorld.apply(Vec2{0, viewSize_.height}),
                             toWorld.apply(Vec2{viewSize_.width, viewSize_.height})};
    // A view that holds the whole target clips nothing: spare the stencil passes.
    if (renderer.quadCoversTarget({corners[0], corners[1], corners[3], corners[2]})) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    V3F_C4B_T2F* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        vertices[i]->x = corners[i].x;
        vertices[i]->y = corners[i].y;
        vertices[i]->color = {255, 255, 255, 255};
    }
    // The order matters: the quad drawn before `beginClippedContent` is the mask, and what is
    // drawn from there to `endStencilClip` is cut to it.
    renderer.beginStencilClip(false, 1);
    renderer.drawQuad(quad, nullptr, ProgramCache::instance().program(StandardProgram::PositionColor),
                      BlendFunc::premultiplied());
    renderer.beginClippedContent();
    Layer::visit(renderer, parentToWorld);
    renderer.endStencilClip();
}

} // namespace engine
