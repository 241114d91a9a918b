// The tool bar's touch gestures: scrolling and tapping on the bar, swiping a tool up out of it,
// dragging the foundation sponge and brushing with the drag-and-brush tools.
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/device/Device.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/ToolIconSprite.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

using engine::Vec2;

namespace {

constexpr const char* kTouchSound = "Common:touch";
constexpr const char* kTableBrushSound = "Common:touchRight";
constexpr const char* kFoundationSound = "Common:foundation_1";
constexpr const char* kFoundationParticle = "face_fp.plist";
// Two separate delayed calls: one applies the dye while the finger is still down, the other ends a
// brush gesture after a pause.
constexpr const char* kHairColorKey = "ToolsScrollView::updateHairColor";
constexpr const char* kBrushResetKey = "ToolsScrollView::resetDragAndBrushTool";

// The brush tip stands this far from the finger, k being the drag target's height / 2.82.
Vec2 strokeOffset(ToolsType tool, float k) {
    // A drag target 282 high gives k = 100, so the rouge stroke falls at (-99, 100) from the
    // finger and the eyelash stroke at (-108, 158).
    if (tool == kToolRougeBrush) return {-k + 1, k};
    if (tool >= kToolEyeshadowBrush1 && tool <= kToolEyeshadowBrush3) return {-k + 20, k + 20};
    if (tool >= kToolEyelashBrush1 && tool <= kToolEyelashBrush3) return {-k - 8, k + 58};
    if (tool >= kToolEyebrowBrush1 && tool <= kToolEyebrowBrush3) return {-k - 2, k + 28};
    if (tool == kToolLipglossBrush) return {-k + 10, k + 30};
    return {};
}

// Where the dye is poured relative to the finger, H being the icon's height.
Vec2 hairDyeOffset(float iconHeight) { return {-iconHeight / 2.2f - 20, 48}; }

} // namespace

// --- Registration ---------------------------------------------------------------------------------

void ToolsScrollView::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedHandler(this, kTouchPriority, true);
}

void ToolsScrollView::onExit() {
    touchId_ = -1; // the dispatcher forgets us; a claimed touch will never end here
    Layer::onExit();
}

// --- Helpers --------------------------------------------------------------------------------------

ToolsType ToolsScrollView::selectedTool() const { return selectedIcon_ ? selectedIcon_->getToolType() : kToolNone; }

// With no table open there is no clear cell to choose, so the gesture counts as colouring.
bool ToolsScrollView::isClearToolChosen() const { return detailsTable_ && detailsTable_->isClearTool(); }

float ToolsScrollView::selectedIconHeight() const {
    return selectedIcon_ ? selectedIcon_->boundingBox().size.height : 0;
}

float ToolsScrollView::dragTargetHeight() const {
    return selectedIcon_ ? selectedIcon_->getDragTarget()->boundingBox().size.height : 0;
}

// The distance is scaled to screen pixels and divided by the dpi, so the threshold is a physical
// length. With scale 2 and 320 dpi, a move of (0, 80) is half an inch. The vertical part must be
// strictly larger and point up, so an exact diagonal still scrolls the bar.
bool ToolsScrollView::isSwipeOutOfIcon(Vec2 d) const {
    const auto& director = engine::Director::instance();
    const float scale = (director.viewScaleX() + director.viewScaleY()) / 2;
    const float inches = d.length() * scale / static_cast<float>(engine::Device::dpi());
    return inches > kSwipeInches && std::fabs(d.y) > std::fabs(d.x) && d.y > 0;
}

// Used for the hair dye, whose pen and hidden table stay as they are for a while after the colour
// is applied. Other brushes call resetDragAndBrushTool as soon as the finger lifts.
void ToolsScrollView::scheduleBrushReset(float delay) {
    scheduleOnce(kBrushResetKey, [this](float) { resetDragAndBrushTool(); }, delay);
}

// Where the pen picture sits relative to the finger, in fixed points. The paint itself is recorded
// at strokeOffset, which grows with the drag target, so the two have to be kept in step by hand.
Vec2 ToolsScrollView::getToolOffset(ToolsType tool) {
    if (tool == kToolRougeBrush) return {-21, 21};
    if (tool >= kToolEyeshadowBrush1 && tool <= kToolEyeshadowBrush3) return {-26, 50};
    if (tool >= kToolEyelashBrush1 && tool <= kToolEyelashBrush3) return {-47, 36};
    if (tool >= kToolEyebrowBrush1 && tool <= kToolEyebrowBrush3) return {-51, 0};
    if (tool == kToolLipglossBrush) return {-20, 30};
    if (tool == kToolHairDye) return {-50, 5};
    if (tool == kToolHairSpray) return {-4, -7};
    return {};
}

// --- Touches --------------------------------------------------------------------------------------

bool ToolsScrollView::onTouchBegan(const engine::Touch& touch) {
    if (touchId_ >= 0) return false; // one finger at a time
    const Vec2 p = touch.location();
    engine::TextureCache::instance().removeUnusedTextures();
    if (menu_) menu_->changeMenuStatus(false);
    // These flags can outlive the touch that set them: a dragged tool is still flying home, or a
    // dye gesture is waiting for its delayed reset. New touches are refused until NoDraging or
    // resetDragAndBrushTool clears them.
    if (dragging_ || brushing_) return false;

    // The bar comes first, even with a tool in hand. Whether this is a tap, a scroll or a swipe is
    // not known yet, so only the starting values are stored here.
    if (isInBgContainer(p)) {
        touchStart_ = p;
        startOffset_ = scrollView_ ? scrollView_->contentOffset().x : 0;
        acted_ = false;
        touchedIcon_ = iconAt(p);
        touchMode_ = kTouchOnBar;
    } else if (selectedIcon_ && selectedIcon_->isDragAble()) {
        // A tool chosen by an earlier tap is picked up wherever the finger lands outside the bar.
        touchMode_ = kTouchDrag;
        dragToolBegin(p);
    } else if (selectedIcon_ && selectedIcon_->isDragAndBrush()) {
        // The mode is this touch's before the gesture starts: it decides what the clear cell does.
        touchMode_ = kTouchBrush;
        setUIShow(false);
        dragAndBrushToolBegin(p);
    } else {
        return false;
    }
    // Stored only for a claimed touch, after the mode is set. A refused touch leaves the id
    // negative, so its later events match nothing.
    touchId_ = touch.id();
    return true;
}

void ToolsScrollView::onTouchMoved(const engine::Touch& touch) {
    if (touch.id() != touchId_ || touch.delta() == Vec2{}) return;
    const Vec2 p = touch.location();
    const Vec2 q = touch.previousLocation();
    switch (touchMode_) {
    case kTouchOnBar: moveOnBar(q, p); break;
    case kTouchDrag: dragToolMove(q, p); break;
    case kTouchBrush: dragAndBrushToolMove(q, p); break;
    default: break;
    }
}

void ToolsScrollView::onTouchEnded(const engine::Touch& touch) {
    if (touch.id() == touchId_) endTouch(touch);
}

// Handled like a normal release, because a tool left in the air or a hidden interface would
// otherwise never be put back.
void ToolsScrollView::onTouchCancelled(const engine::Touch& touch) {
    if (touch.id() == touchId_) endTouch(touch);
}

void ToolsScrollView::endTouch(const engine::Touch& touch) {
    // The extra reference keeps this object alive until the function returns, even if a call below
    // drops the last other one.
    engine::RefPtr<ToolsScrollView> keep(this);
    touchId_ = -1;
    const Vec2 p = touch.location();
    switch (touchMode_) {
    case kTouchOnBar: endOnBar(p); break;
    case kTouchDrag: dragToolEnd(); break;
    case kTouchBrush:
        if (clearingHairDye_) {
            // The dye's clear cell removed the dye while the finger moved; no gesture to end.
            clearingHairDye_ = false;
            // dragAndBrushToolBegin returned early for this gesture, so resetDragAndBrushTool will
            // not run. The setUIShow(false) from onTouchBegan has to be undone here.
            setUIShow(true);
        } else {
            dragAndBrushToolEnd(p);
        }
        break;
    default: break;
    }
}

// The mode stays kTouchOnBar after a swipe has lifted a tool out, so the flags decide which
// gesture now owns the finger. While neither is set, moves outside the bar do nothing.
void ToolsScrollView::moveOnBar(Vec2 q, Vec2 p) {
    if (dragging_) {
        dragToolMove(q, p);
    } else if (isInBgContainer(p) && !brushing_) {
        const Vec2 d = p - touchStart_;
        if (touchedIcon_ && isSwipeOutOfIcon(d)) {
            if (acted_) return;
            acted_ = true;
            ToolIconSprite* icon = touchedIcon_;
            // Forgetting the icon keeps endOnBar from treating the release as a tap. If the swiped
            // tool started neither a drag nor a brush, further moves of this touch scroll the bar.
            touchedIcon_ = nullptr;
            swipeOutOfIcon(icon, p);
        } else if (scrollView_) {
            // Measured from the start of the touch, not added move by move: a start offset of -640
            // and a finger 50 to the right give -590.
            scrollView_->setContentOffset({startOffset_ + d.x, 0});
        }
    } else if (brushing_) {
        dragAndBrushToolMove(q, p);
    }
}

void ToolsScrollView::swipeOutOfIcon(ToolIconSprite* icon, Vec2 p) {
    if (icon->isDragAble()) {
        selectTool(icon);
        dragToolBegin(p);
        removeToolDetail();
    } else if (icon->isDragAndBrush()) {
        selectTool(icon);
        dragAndBrushToolBegin(p);
    } else {
        // A tap tool cannot be carried, so the swipe acts like a tap. With no icon selected
        // afterwards, a touch outside the bar is not claimed.
        refreshSelToolStatus(icon);
        onToolIconClicked(icon);
        selectedIcon_ = nullptr;
    }
}

// A tool in the air is finished first, wherever the finger is. Only then is the release judged as
// a page turn, a tap or neither.
void ToolsScrollView::endOnBar(Vec2 p) {
    if (dragging_) {
        dragToolEnd();
        return;
    }
    if (brushing_) {
        dragAndBrushToolEnd(p);
        return;
    }
    const float dx = p.x - touchStart_.x;
    if (!isInBgContainer(p)) {
        // Passing 0 instead of dx keeps a release outside the bar from counting as a page turn,
        // however far the finger went.
        adjustScrollView(0, false);
        touchedIcon_ = nullptr;
        return;
    }
    if (std::fabs(dx) >= kPageTurnPoints) {
        const int page = currentPage_;
        adjustScrollView(dx, false);
        // A page turn puts the tool down. On the first or last page nothing turns, and the tool
        // in hand stays as it looks: lifted, with its table open.
        if (currentPage_ != page) selectedIcon_ = nullptr;
        touchedIcon_ = nullptr;
        return;
    }
    adjustScrollView(0, false);
    // Between the tap limit and the page-turn limit the move was a short scroll, which selects
    // nothing.
    if (std::fabs(dx) >= kTapSlopPoints || !touchedIcon_) {
        touchedIcon_ = nullptr;
        return;
    }
    if (acted_) return;
    tapIcon(touchedIcon_);
}

void ToolsScrollView::tapIcon(ToolIconSprite* icon) {
    acted_ = true;
    // Called while selectedIcon_ still names the previous choice; it is changed only further down.
    // Keep this order, as in swipeOutOfIcon.
    refreshSelToolStatus(icon);
    if (icon->isBrushAble()) {
        onToolIconClicked(icon);
        selectedIcon_ = nullptr;
        // Tap tools act at once and are never held. The branches after this one toggle the tool in
        // hand: a second tap on the same icon puts it down and closes its table.
        touchedIcon_ = nullptr;
    } else if (icon == selectedIcon_) {
        selectedIcon_ = nullptr;
        touchedIcon_ = nullptr;
        removeToolDetail();
    } else if (icon->isDragAndBrush()) {
        onToolIconClicked(icon);
        selectedIcon_ = icon;
    } else {
        removeToolDetail();
        VXAudio::sound.play(kFoundationSound);
        selectedIcon_ = icon;
    }
}

// --- Drag tools -----------------------------------------------------------------------------------

Vec2 ToolsScrollView::dragTargetWorldPlace(Vec2 finger) const {
    // Keeps the tool up and to the left of the finger. A target of 100 by 200 is placed at (-54,
    // 40) from it. The result is in world coordinates, so callers convert it to the model's space.
    const engine::Size size = dragTarget_->boundingBox().size;
    return finger + Vec2{-0.3f * size.width - 24, size.height / 20 + 30};
}

void ToolsScrollView::dragToolBegin(Vec2 p) {
    VXAudio::sound.play(kTouchSound);
    // Returning here leaves dragging_ false and dragTarget_ untouched; dragToolMove and
    // resetDragTool both cope with an absent target.
    if (!selectedIcon_ || !model_) return;
    engine::Node* target = selectedIcon_->getDragTarget();
    // The member takes its reference before the node leaves its parent, so the node cannot be
    // freed between the two parents.
    dragTarget_ = target;
    target->removeFromParent(false);
    model_->addChild(target, kDragTargetZ);
    target->setPosition(model_->convertToNodeSpace(dragTargetWorldPlace(p)));
    // An animation left running from the selection would fight the finger over position and angle.
    target->stopAllActions();
    target->setRotation(0);

    selectedIcon_->changeShadowStatus(false);
    setUIShow(false);
    dragging_ = true;

    if (selectedIcon_->getToolType() != kToolFoundation) return;
    model_->refreshColorPen({255, 255, 255}, true);
    foundationParticle_ = engine::ParticleSystem::create(kFoundationParticle);
    if (foundationParticle_) {
        foundationParticle_->setAutoRemoveOnFinish(true);
        // The particles are a child of the sponge and follow it. The finger is converted to the
        // sponge's space only after the sponge has been placed, or they would start at the wrong
        // spot.
        foundationParticle_->setPosition(target->convertToNodeSpace(p));
        target->addChild(foundationParticle_.get(), -1);
    }
}

void ToolsScrollView::dragToolMove(Vec2 q, Vec2 p) {
    // Once the target has been handed back to the bar, it belongs to the flight home and must not
    // be moved by a late event.
    if (!dragTarget_ || !model_ || dragTarget_->parent() != model_) return;
    dragTarget_->setPosition(model_->convertToNodeSpace(dragTargetWorldPlace(p)));
    if (selectedTool() != kToolFoundation) return;
    const engine::Size size = dragTarget_->boundingBox().size;
    // Leaves out the fixed (-24, 30) of dragTargetWorldPlace: for a 100 by 200 sponge, paint lands
    // at (-30, 10) from the finger. Both ends get the same shift, so successive strokes join up.
    const Vec2 tip{-0.3f * size.width, size.height / 20};
    model_->recordFoundationBrush(q + tip, p + tip);
}

void ToolsScrollView::dragToolEnd() {
    const bool foundation = selectedTool() == kToolFoundation;
    resetDragTool();
    // Stopping ends the emission only; particles already out fade, and the system then removes
    // itself. Our own reference can therefore be dropped right away.
    if (foundation && foundationParticle_) foundationParticle_->stopSystem();
    foundationParticle_.reset();
}

void ToolsScrollView::resetDragTool() {
    VXAudio::sound.stopAllSounds();
    // Nothing can fly home in this case, so NoDraging will not be called and dragging_ must be
    // cleared here, or the bar would refuse every later touch.
    if (!dragTarget_ || !selectedIcon_ || !model_) {
        dragTarget_.reset();
        dragging_ = false;
        return;
    }
    // The local reference keeps the node alive while it changes parents, and the empty member
    // makes dragToolMove ignore further moves.
    engine::RefPtr<engine::Node> target = std::move(dragTarget_);
    dragTarget_.reset();
    // Read before the node is detached and converted again under its new parent, so the tool
    // starts its flight from where it is seen.
    const Vec2 world = model_->convertToWorldSpace(target->position());
    target->removeFromParent(false);
    // The drag target may be the icon itself, which lives in the bar's container, or a separate
    // part, which lives under the icon.
    engine::Node* home = target.get() == selectedIcon_ ? container_ : static_cast<engine::Node*>(selectedIcon_);
    home->addChild(target.get(), 0);
    target->setPosition(home->convertToNodeSpace(world));
    target->stopAllActions();
    // dragging_ stays set throughout the flight; the call at the end of the sequence clears it.
    target->runAction(engine::Sequence::create(engine::MoveTo::create(kFlyBackSeconds, selectedIcon_->getSelOrginPs()),
                                               engine::CallFunc::create([this] { NoDraging(); })));
    setUIShow(true);
    adjustScrollView(0, false);
}

void ToolsScrollView::NoDraging() {
    if (selectedIcon_) {
        engine::Node* target = selectedIcon_->getDragTarget();
        target->stopAllActions();
        target->setRotation(0);
    }
    dragging_ = false;
}

// --- Drag-and-brush tools -------------------------------------------------------------------------

void ToolsScrollView::dragAndBrushToolBegin(Vec2 p) {
    if (!selectedIcon_) return;
    const ToolsType tool = selectedTool();
    // A table for another tool is closed, while a table for this tool is only hidden, so that its
    // chosen cell and colour can still be read by showBrushPen.
    if (detailsTable_) {
        if (detailsTable_->getToolType() == tool) {
            const bool clear = detailsTable_->isClearTool();
            // For the dye, the clear cell never starts a brush. For other tools it blocks only a
            // swipe out of the bar; a touch on the model goes on and erases strokes.
            if (clear && (touchMode_ == kTouchOnBar || tool == kToolHairDye)) {
                brushing_ = false;
                if (tool == kToolHairDye && touchMode_ == kTouchBrush) {
                    // Moving the finger removes the dye (see dragAndBrushToolMove).
                    clearingHairDye_ = true;
                    // Must be false, or dragAndBrushToolMove would return before it reaches the
                    // clearing call.
                    hairDyeApplied_ = false;
                }
                return;
            }
            detailsTable_->setCurVisible(false);
        } else {
            removeToolDetail();
        }
    }
    // The new table is not added to the scene yet. It supplies the colour during the gesture, and
    // resetDragAndBrushTool adds and shows it at the end.
    if (!detailsTable_) {
        ToolDetailsView* table = ToolDetailsView::createWithToolsType(tool);
        if (table) {
            table->setDelegate(this);
            detailsTable_ = table;
        }
    }
    bgGoDown();
    if (slideButton_) {
        slideButton_->setVisible(false);
        slideButton_->stopActionByTag(kBounceTag);
    }
    switchBrushRender(tool);
    showBrushPen(p);
    brushing_ = true;
    if (tool == kToolHairDye) startHairDye();
    if (touchMode_ == kTouchOnBar) VXAudio::sound.play(kTouchSound);
}

void ToolsScrollView::startHairDye() {
    // Two ways to finish compete: lifting the finger, or holding it until the timer fires. This
    // flag and hairDyeApplied_ record which came first, so the dye is applied once.
    hairDyeReleased_ = false;
    if (model_) model_->createHairChangeColorEffect();
    scheduleOnce(kHairColorKey, [this](float) { updateHairColor(); }, kHairDyeAutoSeconds);
    hairDyeApplied_ = false;
}

void ToolsScrollView::switchBrushRender(ToolsType tool) {
    if (!model_) return;
    switch (tool) {
    case kToolRougeBrush: model_->refreshRougeClip(0); break;
    case kToolEyeshadowBrush1:
    case kToolEyeshadowBrush2:
    // The difference turns the tool number into an index from 0 to 2; brush 12 gives 1. This
    // relies on the three values being consecutive.
    case kToolEyeshadowBrush3: model_->refreshEyeshadowClip(tool - kToolEyeshadowBrush1); break;
    case kToolEyelashBrush1:
    case kToolEyelashBrush2:
    case kToolEyelashBrush3: model_->refreshEyelashClip(tool - kToolEyelashBrush1); break;
    case kToolEyebrowBrush1:
    case kToolEyebrowBrush2:
    case kToolEyebrowBrush3: model_->refreshEyebrowClip(tool - kToolEyebrowBrush1); break;
    case kToolLipglossBrush: model_->switchLipglossRender(true, true); break;
    case kToolHairDye: model_->switchHairDye(false, false); break;
    case kToolHairSpray: model_->switchHairDye(true, true); break;
    case kToolRougeStyle: model_->switchRougeRender(false, false); break;
    case kToolEyeshadowStyle: model_->switchEyeshadowRender(false, false); break;
    case kToolEyelashStyle: model_->switchEyelashRender(false, false); break;
    case kToolEyebrowStyle: model_->switchEyebrowRender(false, false); break;
    case kToolLipglossStyle: model_->switchLipglossRender(false, false); break;
    default: break;
    }
    model_->showBrushTip(tool);
}

void ToolsScrollView::showBrushPen(Vec2 p) {
    if (!model_ || !selectedIcon_) return;
    const ToolsType tool = selectedTool();
    // Without a table, cell 1 and white stand in, so the dye is not taken for cell 0.
    const int cell = detailsTable_ ? detailsTable_->getCurClickedCellIdx() : 1;
    const bool clear = isClearToolChosen();
    if (tool == kToolHairDye) {
        model_->refreshfinishedDragPen(cell == 0, kToolHairDye, cell);
    } else {
        const engine::Color3B colour = detailsTable_ ? detailsTable_->getCurColor() : engine::Color3B{255, 255, 255};
        model_->refreshDragPen(colour, clear, tool == kToolHairSpray, tool);
    }
    // The pen replaces the tool's own picture during the gesture; resetDragAndBrushTool makes that
    // picture visible again.
    selectedIcon_->getDragTarget()->setVisible(false);
    // A clearing pen stays right under the finger because strokeBrush does not shift clearing
    // strokes either.
    if (!clear) p += getToolOffset(tool);
    model_->showOrHiddenPen(true, p);
}

void ToolsScrollView::dragAndBrushToolMove(Vec2 q, Vec2 p) {
    if (!selectedIcon_ || !model_) return;
    const ToolsType tool = selectedTool();
    const bool clear = isClearToolChosen();
    model_->moveBrushPen(clear ? p : p + getToolOffset(tool));
    if (tool >= kToolRougeBrush && tool <= kToolLipglossBrush) {
        strokeBrush(tool, q, p, clear);
    } else if (tool == kToolHairDye) {
        // The timer has already coloured the hair, so the rest of this move only carries the pen.
        if (hairDyeApplied_) return;
        if (clear) model_->clearHairFinishedColor();
        else model_->enterHair(p + hairDyeOffset(selectedIconHeight()));
    } else if (tool == kToolHairSpray) {
        if (clear) {
            model_->recordHairBrush(q, p);
            return;
        }
        const float k = dragTargetHeight() / 2.82f;
        // When this returns true, the pen and stroke are mirrored to the finger's right. With a
        // target 282 high, k is 100 and paint falls at (100, 40) instead of (-100, 40).
        if (model_->changeHairBrushPen(q, p)) {
            const Vec2 offset = getToolOffset(kToolHairSpray);
            model_->moveBrushPen(p + Vec2{-offset.x, offset.y});
            model_->recordHairBrush(q + Vec2{k, k - 60}, p + Vec2{k, k - 60});
        } else {
            model_->recordHairBrush(q + Vec2{-k, k - 60}, p + Vec2{-k, k - 60});
        }
    }
}

void ToolsScrollView::strokeBrush(ToolsType tool, Vec2 q, Vec2 p, bool clear) {
    if (!clear) {
        const Vec2 shift = strokeOffset(tool, dragTargetHeight() / 2.82f);
        q += shift;
        p += shift;
    }
    // Only the upper bounds are tested, since the caller passes just 10 to 20 and the values are
    // in order. Tool 15 fails the test against 13 and matches the one against 16.
    if (tool == kToolRougeBrush) model_->recordRougeBrush(q, p);
    else if (tool <= kToolEyeshadowBrush3) model_->recordEyeshadowBrush(q, p);
    else if (tool <= kToolEyelashBrush3) model_->recordEyelashBrush(q, p);
    else if (tool <= kToolEyebrowBrush3) model_->recordEyebrowBrush(q, p);
    else model_->recordLipglossBrush(q, p);
}

void ToolsScrollView::dragAndBrushToolEnd(Vec2 p) {
    if (selectedTool() != kToolHairDye) {
        resetDragAndBrushTool();
        return;
    }
    // If the timer came first, updateHairColor has already scheduled the reset.
    if (hairDyeApplied_ || !model_) return;
    model_->clearHairTipAction();
    // Uses the same offset as enterHair during the move, so the release is judged at the point
    // where the dye was being poured.
    const bool landed = model_->hairSelEnd(isClearToolChosen() ? p : p + hairDyeOffset(selectedIconHeight()));
    // Keeps a timer that is still pending from dyeing a second time.
    hairDyeReleased_ = true;
    if (landed) {
        scheduleBrushReset(kHairDyeLandedSeconds);
    } else {
        // A release that misses still applies the colour; only the call and the delay before the
        // reset differ.
        model_->autoUpdateHairFinishedColor();
        scheduleBrushReset(kHairDyeMissedSeconds);
    }
}

void ToolsScrollView::updateHairColor() {
    if (hairDyeReleased_) return;
    hairDyeApplied_ = true;
    if (model_) model_->autoUpdateHairFinishedColor();
    scheduleBrushReset(kHairDyeMissedSeconds);
}

// Undoes dragAndBrushToolBegin and callBackForTDVBrushBegin. It also runs from a timer, when the
// table, model or icon may be gone, so each one is tested.
void ToolsScrollView::resetDragAndBrushTool() {
    if (detailsTable_) {
        if (detailsTable_->parent()) {
            detailsTable_->setCurVisible(true);
        } else {
            // A table created during the gesture has no parent yet and enters the scene here; one
            // that was only hidden is shown again.
            detailsTable_->showTDV(0);
            addChild(detailsTable_.get(), 1);
        }
        detailsTable_->clickCurUsedCell();
    }
    bgGoUp();
    if (slideButton_) slideButton_->setVisible(true);
    brushing_ = false;
    if (model_) model_->showOrHiddenPen(false, {0, 0});
    if (selectedIcon_) selectedIcon_->getDragTarget()->setVisible(true);
}

// --- Brushing from the details table --------------------------------------------------------------

void ToolsScrollView::callBackForTDVBrushBegin(Vec2 p) {
    if (!selectedIcon_) return;
    const ToolsType tool = selectedTool();
    // Pressing the dye's clear cell removes the colour at once and starts no gesture. The move and
    // end callbacks repeat this test, so they do not act on a gesture that never began.
    if (tool == kToolHairDye && isClearToolChosen()) {
        if (model_) model_->clearHairFinishedColor();
        return;
    }
    setUIShow(false);
    showBrushPen(p);
    if (model_) model_->showBrushTip(tool);
    brushing_ = true;
    if (tool == kToolHairDye) startHairDye();
    VXAudio::sound.play(kTableBrushSound);
}

void ToolsScrollView::callBackForTDVBrushMove(Vec2 previous, Vec2 current) {
    if (selectedTool() == kToolHairDye && isClearToolChosen()) return;
    dragAndBrushToolMove(previous, current);
}

void ToolsScrollView::callBackForTDVBrushEnd(Vec2 p) {
    if (selectedTool() == kToolHairDye && isClearToolChosen()) return;
    dragAndBrushToolEnd(p);
}

} // namespace game
