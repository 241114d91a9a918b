/*
 * Edits one line of UTF-8 text shown in a child label, with at most one box in the process
 * receiving keys. A tap that begins and ends on a box makes it the active one; the static
 * functions pass typed text and deletions to that box, which filters them and tells its delegate.
 * The active box and the keyboard listener are shared by all boxes, so starting to edit one ends
 * editing in another first. Length limits and deletion work on whole UTF-8 sequences, not bytes.
 */
#include "engine/ui/EditBox.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace engine {

EditBox* EditBox::active_ = nullptr;

namespace {

constexpr float kTextInset = 8;
constexpr const char* kDefaultFont = "Arial";

std::function<void(bool)>& keyboardListener() {
    static std::function<void(bool)> listener;
    return listener;
}

// Length of the UTF-8 sequence a byte starts (1 for stray continuation bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        // A sequence cut off by the end of the text gives a shorter last piece, so the pieces
        // joined together always equal the input.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        characters.push_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

bool isDigit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

} // namespace

EditBox* EditBox::create(Size size, Node* background) {
    return createWith(new EditBox, [&](EditBox* box) { return box->initWithSize(size, background); });
}

EditBox::~EditBox() {
    // active_ holds no reference, so without this typed text would go to a destroyed box. Neither
    // the listener nor the delegate is told here.
    if (active_ == this) active_ = nullptr;
}

bool EditBox::initWithSize(Size size, Node* background) {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    setSwallowsTouches(true);
    // A background that already has a parent is left there, and background_ stays null.
    if (background && !background->parent()) {
        background_ = background;
        const Size natural = background->contentSize();
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition({size.width / 2, size.height / 2});
        // A background without a size keeps its scale, as the division would have no usable
        // result.
        if (natural.width > 0 && natural.height > 0)
            background->setScale(size.width / natural.width, size.height / natural.height);
        addChild(background, -1);
    }
    // The box can do without a label: refreshLabel and setFont return early, and the text is still
    // kept and reported.
    label_ = Label::create("", kDefaultFont, size.height * 0.5f);
    if (label_) {
        label_->setAnchorPoint({0, 0.5f});
        label_->setPosition({kTextInset, size.height / 2});
        addChild(label_, 1);
    } else {
        log("EditBox: no font for the text; the box shows nothing");
    }
    setTouchEnabled(true);
    return true;
}

void EditBox::refreshLabel() {
    if (!label_) return;
    const bool placeholder = text_.empty();
    label_->setString(placeholder ? placeholder_ : text_);
    label_->setColor(placeholder ? placeholderColor_ : fontColor_);
}

void EditBox::setText(const std::string& text) {
    // The pieces are copies, made before text_ is cleared, because setMaxLength passes text_
    // itself as the argument.
    std::vector<std::string> characters = splitCharacters(text);
    // Cuts between characters: with a limit of 2, one 1-byte and two 3-byte characters shrink to 4
    // bytes.
    if (maxLength_ > 0 && characters.size() > std::size_t(maxLength_)) characters.resize(std::size_t(maxLength_));
    text_.clear();
    for (const std::string& c : characters) text_ += c;
    refreshLabel();
}

void EditBox::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color3B color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setFontColor(Color3B color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    if (!label_) return;
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    setText(text_);
}

bool EditBox::accepts(const std::string& c) const {
    if (c == "\n" || c == "\r") return false;
    switch (inputMode_) {
    case EditBoxInputMode::Numeric:
    case EditBoxInputMode::PhoneNumber:
        return isDigit(c);
    case EditBoxInputMode::Decimal:
        // text_ already holds the characters accepted earlier in the same call, so typing "1.2.3"
        // into an empty box leaves "1.23".
        return isDigit(c) || (c == "." && text_.find('.') == std::string::npos);
    default:
        // The cast keeps non-ASCII characters: where char is signed, their lead bytes would be
        // negative and fail the comparison.
        return static_cast<unsigned char>(c[0]) >= 0x20 && c != "\x7f";
    }
}

void EditBox::insertText(const std::string& typed) {
    RefPtr<EditBox> keep(this); // the delegate may remove the box
    bool changed = false;
    for (const std::string& c : splitCharacters(typed)) {
        if (c == "\n" || c == "\r") {
            // Changes made before the line break are reported first, then the return, then the end
            // of editing. The rest of the string is dropped: "ab\ncd" adds only "ab".
            if (changed && delegate_) delegate_->editBoxTextChanged(this, text_);
            changed = false;
            if (delegate_) delegate_->editBoxReturn(this);
            endEditing();
            return;
        }
        // Skips the character instead of leaving the loop, so a line break later in the string
        // still acts as the return key on a full box.
        if (maxLength_ > 0 && splitCharacters(text_).size() >= std::size_t(maxLength_)) continue;
        if (!accepts(c)) continue;
        text_ += c;
        changed = true;
    }
    if (!changed) return;
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Walks back over continuation bytes (10xxxxxx) to the lead byte, so a 3-byte character goes
    // as a whole.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xc0) == 0x80) --cut;
    text_.erase(cut);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::beginEditing() {
    if (active_ == this) return;
    // The other box finishes first, so the listener hears false for it before true for this one.
    if (active_) active_->endEditing();
    active_ = this;
    if (keyboardListener()) keyboardListener()(true);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (active_ != this) return;
    // Cleared before the calls below, so a nested endEditing returns at once and the end is
    // reported once.
    active_ = nullptr;
    if (keyboardListener()) keyboardListener()(false);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertTextIntoActive(const std::string& typed) {
    if (active_) active_->insertText(typed);
}

void EditBox::deleteBackwardInActive() {
    if (active_) active_->deleteBackward();
}

void EditBox::setKeyboardListener(std::function<void(bool open)> listener) {
    keyboardListener() = std::move(listener);
}

void EditBox::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedHandler(this, touchPriority(), true);
}

bool EditBox::contains(Vec2 worldPoint) const {
    // A hidden ancestor hides the box without changing the box's own flag, hence the walk up to
    // the root.
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return Rect{{0, 0}, contentSize()}.contains(convertToNodeSpace(worldPoint));
}

bool EditBox::onTouchBegan(const Touch& touch) {
    if (!contains(touch.location())) {
        endEditing(); // a touch elsewhere puts the keyboard away
        return false;
    }
    touchId_ = touch.id();
    return true;
}

void EditBox::onTouchEnded(const Touch& touch) {
    if (touch.id() != touchId_) return;
    touchId_ = -1;
    // Dragging off the box before lifting the finger does not start editing.
    if (contains(touch.location())) beginEditing();
}

void EditBox::onExit() {
    // A box that leaves the scene gives up the keyboard, or typed text would keep going to it.
    endEditing();
    touchId_ = -1;
    Layer::onExit();
}

} // namespace engine
