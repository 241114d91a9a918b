/*
 * Builds a modal question card at the centre of the visible area and turns a button press, the
 * return key or a call to cancel or confirm into a single answer. The layout starts from the
 * measured height of the wrapped question, so the card grows with its text. The button rectangles
 * are kept in design points, the space touches are tested in, while the drawn buttons hang on the
 * card node. Each way out ends in finish, which answered_ lets through once; it starts the closing
 * first and calls the answer last.
 */
#include "hosts/common/gamehost/HostDialogLayer.h"

#include "hosts/common/gamehost/HostLook.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

namespace hosts {

using namespace engine;

namespace {

constexpr uint8_t kShadeOpacity = 180;
// The side room is the total for both sides: a visible width of 640 gives a card of 600, and from
// 660 on it stays at 620.
constexpr float kCardMaxWidth = 620, kCardSideRoom = 40;
constexpr float kButtonMaxWidth = 250, kButtonGap = 30, kButtonBottom = 44;
constexpr float kQuestionSize = 34;
constexpr Size kTextBoxSize{260, 96};

// The typed answer's field: a white rounded box with a lilac rim.
Node* createTextField(Size size) {
    DrawNode* field = DrawNode::create();
    if (!field) return nullptr;
    field->setContentSize(size);
    const Rect box{{0, 0}, size};
    fillRoundedGradient(field, box, 24, Color4F::from(lighter(palette::lilac, 0.85f)), Color4F::from(palette::white));
    field->drawPolygon(roundedRectPoints(box, 24), {0, 0, 0, 0}, 5, Color4F::from(palette::lilac));
    return field;
}

} // namespace

HostDialogLayer* HostDialogLayer::create(const std::string& question, const std::string& confirmText,
                                         const std::string& cancelText, bool askForText, Answer answer,
                                         const std::string& title) {
    return createWith(new HostDialogLayer, [&](HostDialogLayer* d) {
        return d->initDialog(question, confirmText, cancelText, askForText, std::move(answer), title);
    });
}

bool HostDialogLayer::initDialog(const std::string& question, const std::string& confirmText,
                                 const std::string& cancelText, bool askForText, Answer answer,
                                 const std::string& title) {
    question_ = question;
    answer_ = std::move(answer);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);

    Director& director = Director::instance();
    Vec2 origin = director.visibleOrigin();
    Size visible = director.visibleSize();
    Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    LayerColor* shade = LayerColor::create({0, 0, 0, kShadeOpacity});
    // The fill is the union of the visible area and the layer's own size, so no strip at the edge
    // of the screen stays unshaded.
    if (shade) shade->setFillRect(director.visibleRect().unionWith({Vec2{}, shade->contentSize()})); // tall phones too
    shade_ = shade;
    card_ = Node::create();
    if (!shade_ || !card_) return false;
    addChild(shade_, 0);
    card_->setPosition(centre);
    card_->setCascadeOpacityEnabled(true);
    addChild(card_, 1);

    // Laid out from the top down: ribbon, question, typed answer, buttons.
    const float width = std::min(kCardMaxWidth, visible.width - kCardSideRoom);
    // A fixed width with height 0 lets the label wrap and grow downwards; its resulting height
    // drives the rest of the layout.
    Label* label = Label::create(question, kHostFont, kQuestionSize, {width - 90, 0}, TextHAlign::Center);
    const float questionHeight = label ? label->contentSize().height : 0;
    const float ribbonRoom = title.empty() ? 50 : 120;
    const float boxRoom = askForText ? kTextBoxSize.height + 36 : 0;
    // With a question 40 high, no title and no text box this is 50 + 40 + 36 + 0 + 100 + 44 + 20 =
    // 290; a title and a text box make it 492.
    const float height = ribbonRoom + questionHeight + 36 + boxRoom + kButtonHeight + kButtonBottom + 20;
    const float top = height / 2;

    if (DrawNode* card = createCard({width, height})) {
        card->setPosition(-width / 2, -height / 2);
        card_->addChild(card, 0);
    }
    if (!title.empty())
        if (Node* ribbon = createRibbon(title, std::min(width - 140, 380.0f))) {
            ribbon->setPosition(0, top - 58);
            card_->addChild(ribbon, 2);
        }
    // From here y runs downwards from the card's top edge, measured from the card's centre,
    // because the children are placed relative to card_.
    float y = top - ribbonRoom;
    if (label) {
        label->setColor(palette::ink);
        label->setPosition(0, y - questionHeight / 2);
        card_->addChild(label, 2);
    }
    y -= questionHeight + 36;
    if (askForText) {
        textBox_ = EditBox::create(kTextBoxSize, createTextField(kTextBoxSize));
        if (textBox_) {
            textBox_->setInputMode(EditBoxInputMode::Numeric);
            textBox_->setMaxLength(4);
            textBox_->setFont(kHostFont, 56);
            textBox_->setFontColor(palette::ink);
            textBox_->setDelegate(this);
            textBox_->setPosition(0, y - kTextBoxSize.height / 2);
            card_->addChild(textBox_, 2);
        }
    }
    // A 620 card would allow (620 - 60 - 30) / 2 = 265, so the cap of 250 applies; a 400 card
    // gives 155.
    const float buttonWidth = std::min(kButtonMaxWidth, (width - 60 - kButtonGap) / 2);
    // These rectangles are in design points, not card coordinates, and mark the buttons at full
    // size even while the card is still growing. Anything that moves card_ later must move them
    // too.
    const float buttonY = centre.y - height / 2 + kButtonBottom;
    confirmRect_ = {{centre.x + kButtonGap / 2, buttonY}, {buttonWidth, kButtonHeight}};
    cancelRect_ = {{centre.x - kButtonGap / 2 - buttonWidth, buttonY}, {buttonWidth, kButtonHeight}};
    addButton(confirmRect_, confirmText, palette::rose);
    addButton(cancelRect_, cancelText, palette::sky);

    shade_->setOpacity(0);
    shade_->runAction(FadeTo::create(kPopSeconds, kShadeOpacity));
    popIn(card_);
    return true;
}

// Draws a button where its touch rectangle lies, so the two cannot drift apart. A missing button
// node leaves the rectangle active.
void HostDialogLayer::addButton(const Rect& rect, const std::string& text, Color3B colour) {
    Node* button = createPillButton(text, rect.size, colour);
    if (!button) return;
    // The card is centred on the card node, so the button's place is relative to that centre.
    button->setPosition(rect.origin.x + rect.size.width / 2 - card_->position().x,
                        rect.origin.y + rect.size.height / 2 - card_->position().y);
    card_->addChild(button, 2);
}

void HostDialogLayer::onEnter() {
    Layer::onEnter();
    // Editing starts once the layer is entered rather than during set-up, and a layer entered
    // again after its answer does not reopen the input.
    if (textBox_ && !answered_) textBox_->beginEditing();
}

bool HostDialogLayer::onTouchBegan(const Touch&) { return true; }

// Only the place where the finger lifts counts: sliding off a button before lifting avoids the
// answer, and a lift outside both buttons leaves the dialog open.
void HostDialogLayer::onTouchEnded(const Touch& touch) {
    if (answered_) return;
    Vec2 at = touch.location();
    if (confirmRect_.contains(at)) finish(true);
    else if (cancelRect_.contains(at)) finish(false);
}

void HostDialogLayer::editBoxReturn(EditBox*) { finish(true); }

void HostDialogLayer::cancel() { finish(false); }

void HostDialogLayer::confirm() { finish(true); }

// The order matters here. The flag is set before editing ends, so a return event raised by that
// falls out at the first line, and the text is read while the box is still being edited.
void HostDialogLayer::finish(bool confirmed) {
    if (answered_) return;
    answered_ = true;
    std::string typed = textBox_ ? textBox_->text() : std::string();
    if (textBox_) textBox_->endEditing();
    RefPtr<HostDialogLayer> keep(this); // the answer may drop the host's reference
    // Taken out of the member so the callback runs from a local, whatever happens to the layer
    // meanwhile.
    Answer answer = std::move(answer_);
    close();
    if (answer) answer(confirmed, typed);
}

void HostDialogLayer::close() {
    if (!isRunning()) { // not on screen: nothing to animate
        removeFromParent();
        return;
    }
    // Touches stay swallowed while the card goes, so a second tap cannot reach the game.
    shade_->runAction(FadeTo::create(kPopSeconds, 0));
    popOutAndRemove(card_);
    // The layer waits as long as the shade's fade takes, then removes itself.
    runAction(Sequence::create(DelayTime::create(kPopSeconds), RemoveSelf::create(true)));
}

} // namespace hosts
