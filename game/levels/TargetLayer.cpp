/*
 * Moves a framed target picture between a large place in the centre and a small one in the corner,
 * and lets a button slide the small panel aside. runToReduce() and runToEnlarge() set busy_ and
 * start movePanel(), whose last step, runOver(), clears busy_ and flips enlarged_. The touch
 * handlers use tracking_ to tell a tap from a drag and start a resize only when busy_ is clear.
 * buildPanel() has to succeed first, because the later methods use the panel, clipping node and
 * button without null checks; only the target picture may be null.
 */
#include "game/levels/TargetLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr engine::Color4B kVeil{0, 0, 0, 180};
// A later grow fades the veil to this value, lighter than the 180 it has at creation.
constexpr uint8_t kLargeOpacity = 135;
constexpr uint8_t kSmallOpacity = 0;
constexpr engine::Color3B kPressedTint{220, 220, 220};
constexpr engine::Color3B kNoTint{255, 255, 255};

constexpr engine::Vec2 kClipPosition{250.5f, 360.0f};
constexpr float kButtonScale = 1.7f;
constexpr float kButtonPulseHigh = 1.75f;
constexpr float kButtonPulseLow = 1.65f;
constexpr float kButtonPulseSeconds = 0.6f;
// The button sits to the right of the frame, below its top edge.
constexpr float kButtonRightOfFrame = 36.0f;
constexpr float kButtonBelowTop = 179.0f;
// How far the button moves along with a slide, in the frame's own points.
constexpr float kButtonSlide = 180.0f;

// Both offsets share the height 345, so a slide is purely horizontal: from 90 to -150, 240 points
// to the left.
constexpr engine::Vec2 kCornerOffset{90.0f, 345.0f};
constexpr engine::Vec2 kSlidAwayOffset{-150.0f, 345.0f};

constexpr const char* kFramePicture = "tl_bg.png";
constexpr const char* kWindowPicture = "tl_bg_bottom.png";
constexpr const char* kClosePicture = "tl_close.png";
constexpr const char* kOpenPicture = "tl_open.png";

std::string targetPictureName(int level) {
    char name[64];
    std::snprintf(name, sizeof name, TargetLayer::kTargetPicturePattern, level);
    return name;
}

} // namespace

TargetLayer* TargetLayer::createByTargetIdx(int level) {
    return engine::createWith(new TargetLayer, [level](TargetLayer* layer) { return layer->initByTargetIdx(level); });
}

engine::Vec2 TargetLayer::centrePlace() {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    return {origin.x + visible.width / 2, origin.y + visible.height / 2};
}

engine::Vec2 TargetLayer::cornerPlace() { return engine::Director::instance().visibleOrigin() + kCornerOffset; }

engine::Vec2 TargetLayer::slidAwayPlace() {
    return engine::Director::instance().visibleOrigin() + kSlidAwayOffset;
}

bool TargetLayer::initByTargetIdx(int level) {
    engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Stays off until runOver() ends the first shrink.
    setBackKeyEnabled(false);

    // Must agree with the large place buildPanel() gives the panel, since runOver() flips this
    // flag instead of setting it.
    enlarged_ = true;
    if (!buildPanel(level)) return false;

    // Touches are swallowed from here through the 2.5 s wait and the 0.5 s shrink, about 3 s in
    // all.
    busy_ = true;
    scheduleOnce("TargetLayer.firstShrink", [this](float) { runToReduce(); }, kFirstShrinkDelay);
    return true;
}

bool TargetLayer::buildPanel(int level) {
    panel_ = engine::Sprite::create(kFramePicture);
    engine::Sprite* window = engine::Sprite::create(kWindowPicture);
    if (!panel_ || !window) return false;
    panel_->setPosition(centrePlace());
    panel_->setScale(kLargeScale);
    addChild(panel_, 1);

    clipNode_ = engine::ClippingNode::create(window);
    if (!clipNode_) return false;
    const engine::Size windowSize = window->contentSize();
    clipNode_->setContentSize(windowSize);
    clipNode_->setAnchorPoint({0.5f, 0.5f});
    clipNode_->setPosition(kClipPosition);
    // The window picture is both the clipping shape and the lowest child. Anchored at its lower
    // left corner, it fills the clipping node exactly and stays visible when there is no target
    // picture.
    window->setAnchorPoint({0, 0});
    window->setPosition({0, 0});
    clipNode_->addChild(window, 0);
    panel_->addChild(clipNode_, -1);

    const std::string target = targetPictureName(level);
    targetPicture_ = engine::Sprite::create(target);
    if (targetPicture_ && targetPicture_->contentSize().width > 0) {
        // One factor, taken from the width, scales both axes: a 600-wide picture in a 300-wide
        // window gets 0.5. Height beyond the window is clipped. The width test above also prevents
        // a division by zero.
        targetPicture_->setScale(windowSize.width / targetPicture_->contentSize().width);
        targetPicture_->setPosition({windowSize.width / 2, windowSize.height / 2});
        clipNode_->addChild(targetPicture_, 1);
    } else {
        targetPicture_ = nullptr;
        engine::log("TargetLayer: level %d has no target picture '%s'; the frame stays empty", level, target.c_str());
    }

    engine::Sprite* closeImage = engine::Sprite::create(kClosePicture);
    if (!closeImage) return false;
    toggleButton_ = SoundMenuItem::create(
        closeImage,
        [this](engine::MenuItem*) {
            // One fixed action that follows the button's picture: the action must not be replaced
            // while it runs.
            if (toggleOpens_) openEvent();
            else closeEvent();
        },
        false, SoundMenuItem::kDefaultClickInterval, true);
    if (!toggleButton_) return false;
    // Read while the panel is unturned and at scale 1, so the box has the frame's own size, the
    // coordinates its children use.
    const engine::Rect frame = panel_->boundingBox();
    toggleButton_->setScale(kButtonScale);
    toggleButton_->setPosition({frame.size.width + kButtonRightOfFrame, frame.size.height - kButtonBelowTop});
    // Hidden while the panel is large; runOver() shows it after each shrink.
    toggleButton_->setVisible(false);
    toggleButton_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kButtonPulseSeconds, kButtonPulseHigh),
                                 engine::ScaleTo::create(kButtonPulseSeconds, kButtonPulseLow))));

    engine::Menu* menu = engine::Menu::create({toggleButton_});
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition({0, 0});
    panel_->addChild(menu, -1);

    // The large place's turn, set after the frame's size was read.
    panel_->setRotation(kLargeRotation);
    return true;
}

// Stopping the old actions also drops the callback of an unfinished resize, so runOver() runs only
// for one that completes. From 720 to -720 the turn is -1440 degrees, four full spins; a grow
// makes the same four the other way.
void TargetLayer::movePanel(engine::Vec2 place, float scale, float rotation) {
    panel_->stopAllActions();
    // Turned by the full difference, so the panel spins on its way and ends at exactly `rotation`.
    panel_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kResizeSeconds, place),
                              engine::RotateBy::create(kResizeSeconds, rotation - panel_->rotation()),
                              engine::ScaleTo::create(kResizeSeconds, scale)),
        engine::CallFunc::create([this] { runOver(); })));
}

void TargetLayer::runToEnlarge() {
    VXAudio::sound.play("Copymode:001");
    toggleButton_->setVisible(false);
    busy_ = true;
    movePanel(centrePlace(), kLargeScale, kLargeRotation);
    runAction(engine::FadeTo::create(kResizeSeconds, kLargeOpacity));
    // Raised at the start of a grow but lowered only in runOver() after a shrink, so the panel
    // stays on top during both animations.
    setZOrder(kLargeZOrder);
}

void TargetLayer::runToReduce() {
    VXAudio::sound.play("Copymode:002");
    busy_ = true;
    // enlarged_ stays true until runOver(), and onBackKey() looks only at that flag; left on, the
    // key could start the shrink again.
    setBackKeyEnabled(false);
    movePanel(cornerPlace(), kSmallScale, kSmallRotation);
    runAction(engine::FadeTo::create(kResizeSeconds, kSmallOpacity));
}

void TargetLayer::runOver() {
    busy_ = false;
    // A flip, not an assignment: an extra call would leave the flag at odds with the panel's real
    // size.
    enlarged_ = !enlarged_;
    setBackKeyEnabled(true);
    if (!enlarged_) {
        toggleButton_->setVisible(true);
        setZOrder(kSmallZOrder);
    }
}

void TargetLayer::slideToggleButton(const char* picture, bool toOpen, float dx) {
    if (engine::Sprite* image = engine::Sprite::create(picture)) toggleButton_->setNormalImage(image);
    // Set even when the new picture cannot be loaded, so the next click still slides the right
    // way.
    toggleOpens_ = toOpen;
    // Only the position changes, so the endless pulse keeps running beside it. Stopping all the
    // button's actions here would end the pulse for good.
    toggleButton_->runAction(engine::MoveBy::create(kSlideSeconds, {dx, 0}));
}

// The button hangs on the panel, so its own 180 points to the right count as 63 on screen at scale
// 0.35. While the panel goes 240 to the left, the button goes only 177 and stays within reach.
void TargetLayer::closeEvent() {
    // Cuts off an opposite slide still under way; the target is an absolute place, so the panel
    // ends there from wherever it was.
    panel_->stopAllActions();
    panel_->runAction(engine::MoveTo::create(kSlideSeconds, slidAwayPlace()));
    slideToggleButton(kOpenPicture, true, kButtonSlide);
}

void TargetLayer::openEvent() {
    panel_->stopAllActions();
    panel_->runAction(engine::MoveTo::create(kSlideSeconds, cornerPlace()));
    slideToggleButton(kClosePicture, false, -kButtonSlide);
}

void TargetLayer::tintPanel(engine::Color3B color) {
    panel_->setColor(color);
    // The frame's contents are tinted one by one, window and target picture alike; the button
    // keeps its colour.
    for (engine::Node* child : clipNode_->children()) child->setColor(color);
}

bool TargetLayer::onTouchBegan(const engine::Touch& touch) {
    tracking_ = false;
    // Hidden once the level is graded: the grading pop-up and its buttons take the touches, even
    // while the play scene still holds the panel busy (which then only keeps the back key off).
    if (!isVisible()) return false;
    // Claimed but not tracked: the touch is kept from the screen beneath, and its later moves and
    // end do nothing.
    if (busy_) return true;
    // The panel's box is in layer coordinates, hence the conversion. While large, this test is
    // skipped and a touch anywhere counts.
    if (!enlarged_ && !panel_->boundingBox().contains(convertToNodeSpace(touch.location()))) return false;
    tracking_ = true;
    touchStart_ = touch.location();
    tintPanel(kPressedTint);
    return true;
}

void TargetLayer::onTouchMoved(const engine::Touch& touch) {
    const engine::Vec2 delta = touch.delta();
    if ((delta.x == 0 && delta.y == 0) || !tracking_) return;
    const engine::Vec2 moved = touch.location() - touchStart_;
    const engine::Director& director = engine::Director::instance();
    const float points = std::sqrt(moved.x * moved.x + moved.y * moved.y);
    // Points times the mean view scale give pixels, and pixels over dpi give inches. At scale 2
    // and 320 dpi the limit of 0.0875 inch is 28 pixels, or 14 points.
    const float inches = points * ((director.viewScaleX() + director.viewScaleY()) / 2) /
                         static_cast<float>(engine::Device::dpi());
    if (inches > kTapSlopInches) {
        // Measured from the start of the touch and final: moving back within the limit does not
        // make it a tap again.
        tracking_ = false;
        tintPanel(kNoTint);
    }
}

void TargetLayer::onTouchEnded(const engine::Touch&) {
    if (!tracking_) return;
    tracking_ = false;
    // Cleared before the busy test, so a panel made busy during the tap does not stay tinted.
    tintPanel(kNoTint);
    // Held busy since the tap began (the level was finished under the finger): no animation.
    if (busy_) return;
    if (enlarged_) runToReduce();
    else runToEnlarge();
}

void TargetLayer::onTouchCancelled(const engine::Touch& touch) { onTouchEnded(touch); }

void TargetLayer::onBackKey() {
    // During a grow enlarged_ is still false, so the key does nothing until runOver().
    if (enlarged_) runToReduce();
}

void TargetLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    // Has to come before the base class draws the veil and the panel; a hidden layer leaves the
    // renderer alone.
    if (isVisible()) renderer.flush();
    LayerColor::visit(renderer, parentToWorld);
}

} // namespace game
