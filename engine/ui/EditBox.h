#pragma once
// A one-line text entry field.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class EditBox;
class Label;

/// What an edit box accepts. Numeric and phone-number take digits only; decimal digits and one
/// decimal point; the others any character but line breaks.
enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };

/// Hears an edit box's editing. Never owned.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    /// The text changed by typing or deleting (not by `setText`).
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    /// The return key was typed; editing ends right after.
    virtual void editBoxReturn(EditBox* box) {}
};

/// A box of a given size with a background node, showing its text (or, while empty, its
/// placeholder in the placeholder colour) in a label. A tap on it starts editing; while it
/// edits, text typed on the keyboard arrives through `insertTextIntoActive` and
/// `deleteBackwardInActive` (the host feeds them from its text events and from scripts). A
/// touch that begins outside the box, the return key ("\n" in the typed text) or
/// `endEditing` ends editing. The text never holds more than `maxLength` characters (UTF-8
/// code points), and typed characters the input mode does not accept are dropped.
///
/// Touches: priority 0 by default (`setTouchPriority`), swallowing the touches that begin on
/// the box; it is placed by its centre (anchor (0.5, 0.5)).
class EditBox : public Layer {
public:
    /// A new, autoreleased box of `size` on `background` (may be null; scaled to the size).
    static EditBox* create(Size size, Node* background);
    ~EditBox() override;

    /// Second construction phase.
    virtual bool initWithSize(Size size, Node* background);

    /// Replaces the text (cut to the maximum length; the input mode is not applied).
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setPlaceholder(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholderFontColor(Color3B color);
    void setFontColor(Color3B color);
    /// Font and size of the text and the placeholder.
    void setFont(const std::string& fontName, float fontSize);
    /// At most this many characters; 0 or less means no limit (the default).
    void setMaxLength(int length);
    int maxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode inputMode() const { return inputMode_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* delegate() const { return delegate_; }
    Node* background() const { return background_; }
    /// The label showing the text or the placeholder.
    Label* label() const { return label_; }
    /// True when the label shows the placeholder.
    bool isShowingPlaceholder() const { return text_.empty(); }

    /// Starts editing this box (ending another box's editing).
    void beginEditing();
    /// Ends editing if this box edits.
    void endEditing();
    bool isEditing() const { return active_ == this; }
    /// Adds typed text at the end, character by character, as the mode and length allow; a
    /// line break acts as the return key.
    void insertText(const std::string& typed);
    /// Removes the last character.
    void deleteBackward();

    /// The box being edited, or nullptr.
    static EditBox* active() { return active_; }
    /// Typed text for the box being edited (nothing happens when none is).
    static void insertTextIntoActive(const std::string& typed);
    /// The delete key for the box being edited.
    static void deleteBackwardInActive();
    /// Called with true when editing begins and false when it ends, so the host can open and
    /// close its keyboard or text input.
    static void setKeyboardListener(std::function<void(bool open)> listener);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onExit() override;

protected:
    EditBox() = default;

private:
    bool accepts(const std::string& character) const;
    void refreshLabel();
    bool contains(Vec2 worldPoint) const;

    std::string text_;
    std::string placeholder_;
    Color3B fontColor_ = colors::white;
    Color3B placeholderColor_ = {170, 170, 170};
    int maxLength_ = 0;
    EditBoxInputMode inputMode_ = EditBoxInputMode::Any;
    EditBoxDelegate* delegate_ = nullptr;
    Node* background_ = nullptr; // a child
    Label* label_ = nullptr;     // a child
    int touchId_ = -1;

    static EditBox* active_;
};

} // namespace engine
