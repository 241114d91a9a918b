/*
 * Shows a question over a dimmed screen with a confirm and a cancel button and, on request, a box
 * for a short number, then hands the result to a callback. initDialog builds the panel and keeps
 * the button rectangles, which the touch handler tests later because the buttons are plain
 * coloured layers. Touches, the edit box's return and direct calls all end in finish, where
 * answered_ lets only the first through, so the callback runs at most once.
 */
#include "desktop/host/HostDialogLayer.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

namespace desktop::host {

using namespace engine;

HostDialogLayer* HostDialogLayer::create(const std::string& question, const std::string& confirmText,
                                         const std::string& cancelText, bool askForText, Answer answer) {
    return createWith(new HostDialogLayer, [&](HostDialogLayer* d) {
        return d->initDialog(question, confirmText, cancelText, askForText, std::move(answer));
    });
}

bool HostDialogLayer::initDialog(const std::string& question, const std::string& confirmText,
                                 const std::string& cancelText, bool askForText, Answer answer) {
    question_ = question;
    answer_ = std::move(answer);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    Director& director = Director::instance();
    Vec2 origin = director.visibleOrigin();
    Size visible = director.visibleSize();
    Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    if (auto* shade = LayerColor::create({0, 0, 0, 180})) addChild(shade, 0);
    // Leaves 40 units of a narrow view free: a visible width of 600 gives a panel of 560. The two
    // buttons and the gap between them take 480, so the view must be at least 520 wide for the
    // panel to hold them.
    const float panelWidth = std::min(620.0f, visible.width - 40);
    const float panelHeight = askForText ? 420.0f : 320.0f;
    if (auto* panel = LayerColor::create({255, 250, 252, 255}, panelWidth, panelHeight)) {
        panel->setPosition(centre.x - panelWidth / 2, centre.y - panelHeight / 2);
        addChild(panel, 1);
    }
    if (auto* label = Label::create(question, "Arial", 30, {panelWidth - 60, 0}, TextHAlign::Center)) {
        label->setColor({70, 40, 70});
        // Keeps the top of the text 40 below the panel's top edge however many lines it wraps to.
        // A label 70 high on a 320 panel is centred 160 - 40 - 35 = 85 above the middle.
        label->setPosition(centre.x, centre.y + panelHeight / 2 - 40 - label->contentSize().height / 2);
        addChild(label, 2);
    }
    if (askForText) {
        Node* background = LayerColor::create({235, 225, 240, 255}, 240, 64);
        textBox_ = EditBox::create({240, 64}, background);
        if (textBox_) {
            textBox_->setInputMode(EditBoxInputMode::Numeric);
            textBox_->setMaxLength(4);
            textBox_->setFont("Arial", 36);
            textBox_->setFontColor({70, 40, 70});
            textBox_->setDelegate(this);
            textBox_->setPosition(centre.x, centre.y + 10);
            addChild(textBox_, 2);
        }
    }
    const float buttonWidth = 220, buttonHeight = 80;
    const float buttonY = centre.y - panelHeight / 2 + 30;
    confirmRect_ = {{centre.x + 20, buttonY}, {buttonWidth, buttonHeight}};
    cancelRect_ = {{centre.x - 20 - buttonWidth, buttonY}, {buttonWidth, buttonHeight}};
    addButton(confirmRect_, confirmText, {214, 76, 150, 255});
    addButton(cancelRect_, cancelText, {150, 140, 160, 255});
    return true;
}

void HostDialogLayer::addButton(const Rect& rect, const std::string& text, Color4B color) {
    if (auto* button = LayerColor::create(color, rect.size.width, rect.size.height)) {
        button->setPosition(rect.origin);
        addChild(button, 2);
    }
    if (auto* label = Label::create(text, "Arial", 32)) {
        label->setPosition(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
        addChild(label, 3);
    }
}

void HostDialogLayer::onEnter() {
    Layer::onEnter();
    if (textBox_ && !answered_) textBox_->beginEditing();
}

bool HostDialogLayer::onTouchBegan(const Touch&) { return true; }

void HostDialogLayer::onTouchEnded(const Touch& touch) {
    if (answered_) return;
    Vec2 at = touch.location();
    // Only the point where the finger lifts counts. Lifting outside both rectangles leaves the
    // dialog open.
    if (confirmRect_.contains(at)) finish(true);
    else if (cancelRect_.contains(at)) finish(false);
}

void HostDialogLayer::editBoxReturn(EditBox*) { finish(true); }

void HostDialogLayer::cancel() { finish(false); }

void HostDialogLayer::confirm() { finish(true); }

void HostDialogLayer::finish(bool confirmed) {
    if (answered_) return;
    answered_ = true;
    // Read before editing ends and the layer is detached. A cancel passes the typed text on too;
    // without a text box it is empty.
    std::string typed = textBox_ ? textBox_->text() : std::string();
    if (textBox_) textBox_->endEditing();
    RefPtr<HostDialogLayer> keep(this); // the answer may drop the host's reference
    Answer answer = std::move(answer_);
    // The dialog leaves the scene before the answer runs, so the answer can open another one in
    // its place.
    removeFromParent();
    if (answer) answer(confirmed, typed);
}

} // namespace desktop::host
