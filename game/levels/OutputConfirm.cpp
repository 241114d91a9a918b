/*
 * Runs a modal pop-up that turns a typed number into a zero-based level index, hands it to a
 * delegate and reports the outcome. init() builds the veil, the number box and the menu, whose two
 * items lead to callBackForokBtn() and callBakcForCancelBtn(); both close through hidden().
 * closing_ is the latch they share: once it is set, further clicks do nothing while the closing
 * animation runs. Messages pass through one replaceable function held outside the pop-up
 * instances, so showMessage() needs no pop-up.
 */
#include "game/levels/OutputConfirm.h"

#include <cctype>
#include <climits>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/OutputConfirmDelegate.h"

namespace game {

namespace {

constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr const char* kEditPicture = "orange_edit.png";
constexpr const char* kItemFont = "Arial";
constexpr float kItemFontSize = 32.0f;

// Built on first use and empty until setMessageBox() fills it; showMessage() takes the empty state
// to mean the host's message.
OutputConfirm::MessageBox& messageBox() {
    static OutputConfirm::MessageBox box;
    return box;
}

void showThroughHost(const std::string& text, const std::string& title) {
    // The host call takes the text alone, so the title appears only in the log.
    engine::log("OutputConfirm: [%s] %s", title.c_str(), text.c_str());
    QVUtils::showMessage(text.c_str());
}

} // namespace

OutputConfirm* OutputConfirm::create() {
    return engine::createWith(new OutputConfirm, [](OutputConfirm* layer) { return layer->init(); });
}

bool OutputConfirm::init() {
    const engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    delegate_ = nullptr;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();
    // The visible area may start away from zero: origin 40 and width 640 put the centre at x =
    // 360, not 320.
    const engine::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    engine::Sprite* editPicture = engine::Sprite::create(kEditPicture);
    if (!editPicture) return false;
    levelEdit_ = engine::EditBox::create({kEditWidth, kEditHeight}, editPicture);
    if (!levelEdit_) return false;
    levelEdit_->setPosition(centre);
    levelEdit_->setPlaceholder("0");
    levelEdit_->setInputMode(engine::EditBoxInputMode::PhoneNumber);
    levelEdit_->setMaxLength(kMaxDigits);
    levelEdit_->setTouchPriority(kEditTouchPriority);
    addChild(levelEdit_, 0);

    engine::MenuItemLabel* confirm = engine::MenuItemLabel::create(
        kConfirmText, kItemFont, kItemFontSize, [this](engine::MenuItem*) { callBackForokBtn(); });
    engine::MenuItemLabel* cancel = engine::MenuItemLabel::create(
        kCancelText, kItemFont, kItemFontSize, [this](engine::MenuItem*) { callBakcForCancelBtn(); });
    if (!confirm || !cancel) return false;
    // With the menu itself at {0, 0}, these are layer coordinates: confirm lands 80 right of the
    // centre, cancel 80 left, both 150 below it.
    confirm->setPosition({centre.x + kItemOffsetX, centre.y + kItemOffsetY});
    cancel->setPosition({centre.x - kItemOffsetX, centre.y + kItemOffsetY});
    menu_ = engine::Menu::create({confirm, cancel});
    if (!menu_) return false;
    menu_->setTouchPriority(kTouchPriority);
    menu_->setPosition({0, 0});
    addChild(menu_, 1);

    setScale(kOpenScale);
    runAction(engine::ScaleTo::create(kOpenCloseSeconds, 1.0f));
    return true;
}

// Reads blanks, one optional sign, then digits, and ignores whatever follows: " 12abc" gives 12,
// "-5" gives -5, and "" or "abc" gives 0, which the caller's range check refuses.
int OutputConfirm::numberFromText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at every digit also keeps the next value * 10 + 9 well inside long long, however
        // long the text is, and lets the negated result fit an int.
        if (value > INT_MAX) value = INT_MAX; // saturate: any such number is out of range anyway
    }
    return static_cast<int>(negative ? -value : value);
}

void OutputConfirm::callBackForokBtn() {
    if (closing_) return;
    const int number = numberFromText(levelEdit_->text());
    // This check comes before hidden(), so a refused entry leaves the box open for another try.
    if (number < kFirstNumber || number > kLastNumber) {
        showMessage(kRangeMessage, kErrorTitle);
        return;
    }
    // Closing first sets closing_, so a second click during the export returns at the top.
    hidden();
    OutputConfirmDelegate* delegate = delegate_;
    delegate_ = nullptr; // one export per confirmation
    // An entry of 18 is handed on as 17. Without a delegate this is false, and the author sees the
    // failure message.
    const bool exported = delegate && delegate->outputConfirmOK(number - 1);
    if (!delegate) engine::log("OutputConfirm: no one to export level %d to", number);
    if (exported) showMessage(kSuccessMessage, kSuccessTitle);
    else showMessage(kFailureMessage, kErrorTitle);
}

void OutputConfirm::callBakcForCancelBtn() {
    if (closing_) return;
    hidden();
}

void OutputConfirm::hidden() {
    if (closing_) return;
    // Nothing resets this flag, so a closed pop-up cannot be reused; create a new one.
    closing_ = true;
    // Editing ends only when this box is the active one; another box's input is left alone.
    if (levelEdit_ && engine::EditBox::active() == levelEdit_) levelEdit_->endEditing();
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenCloseSeconds, kOpenScale),
                                       engine::RemoveSelf::create(true)));
}

bool OutputConfirm::onTouchBegan(const engine::Touch&) { return true; }

void OutputConfirm::setMessageBox(MessageBox box) { messageBox() = std::move(box); }

void OutputConfirm::showMessage(const std::string& text, const std::string& title) {
    // An empty std::function tests false here; calling it would throw.
    if (messageBox()) messageBox()(text, title);
    else showThroughHost(text, title);
}

} // namespace game
