/*
 * Wraps one label child in a menu item and gives feedback by animating the item's own scale. A
 * press grows it from a remembered rest scale and a release returns it there, both under one
 * action tag so a later zoom can find the earlier one. Enabling and disabling swap the label's
 * colour.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"

namespace engine {

namespace {
constexpr int kZoomActionTag = 0x2001;
constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;
} // namespace

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createWith(new MenuItemLabel,
                      [&](MenuItemLabel* item) { return item->initWithLabel(label, std::move(callback)); });
}

MenuItemLabel* MenuItemLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                     MenuCallback callback) {
    return create(Label::create(text, fontName, fontSize), std::move(callback));
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    if (!label || label->parent()) {
        log("MenuItemLabel: needs a label that has no parent yet");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    label_ = label;
    enabledColor_ = label->color();
    label->setAnchorPoint({0, 0});
    label->setPosition({0, 0});
    addChild(label);
    setContentSize(label->contentSize());
    return true;
}

void MenuItemLabel::setDisabledColor(Color3B color) {
    disabledColor_ = color;
    if (!isEnabled()) label_->setColor(color);
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    if (!isSelected()) {
        // A tagged zoom still present means the shrink may not have finished, so the current scale
        // is no rest scale and the remembered one stays. From rest scale 1, a press at 1.1 on the
        // way down aims at 1.2 again, not at 1.32.
        if (Action* zoom = getActionByTag(kZoomActionTag)) stopAction(zoom);
        else restScale_ = scale();
    }
    MenuItem::selected();
    Action* zoom = ScaleTo::create(kZoomSeconds, restScale_ * kZoomFactor);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* shrink = ScaleTo::create(kZoomSeconds, restScale_);
    shrink->setTag(kZoomActionTag);
    runAction(shrink);
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // Read at this moment, so a colour given to the label since creation is the one restored
    // later.
    if (!enabled) enabledColor_ = label_->color();
    label_->setColor(enabled ? enabledColor_ : disabledColor_);
    MenuItem::setEnabled(enabled);
}

} // namespace engine
