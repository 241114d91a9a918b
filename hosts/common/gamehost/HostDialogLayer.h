#pragma once
// The desktop host's own modal dialog: a question, optional typed answer, and two buttons, on a
// card that looks and opens like the game's own pop-ups.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace hosts {

/// A modal dialog drawn over the game. It claims and swallows every touch (it is served before
/// any screen or pop-up) until it is answered. With `askForText` it shows a numeric box that
/// takes typed digits; the return key confirms. A title, when given, sits on a ribbon over the
/// question. The card pops in; once answered it pops out and the layer removes itself, while the
/// answer is delivered at once.
class HostDialogLayer : public engine::Layer, public engine::EditBoxDelegate {
public:
    /// Called once with true for the confirming button (or the return key), false otherwise, and
    /// the typed text.
    using Answer = std::function<void(bool confirmed, const std::string& typed)>;

    /// Touch priority: before everything the game registers.
    static constexpr int kTouchPriority = -100000;
    /// Z-order in the running scene.
    static constexpr int kZOrder = 100000;

    static HostDialogLayer* create(const std::string& question, const std::string& confirmText,
                                   const std::string& cancelText, bool askForText, Answer answer,
                                   const std::string& title = "");
    /// Height of the buttons, in design points: big enough for a finger.
    static constexpr float kButtonHeight = 100;

    /// Answers as the cancel button does (the back key).
    void cancel();
    /// Answers as the confirm button does, with the text typed so far.
    void confirm();
    /// True once answered.
    bool isAnswered() const { return answered_; }
    const std::string& question() const { return question_; }
    /// Where the buttons are, in design points.
    engine::Rect confirmRect() const { return confirmRect_; }
    engine::Rect cancelRect() const { return cancelRect_; }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void editBoxReturn(engine::EditBox* box) override;
    void onEnter() override;

private:
    HostDialogLayer() = default;
    bool initDialog(const std::string& question, const std::string& confirmText,
                    const std::string& cancelText, bool askForText, Answer answer, const std::string& title);
    void finish(bool confirmed);
    void addButton(const engine::Rect& rect, const std::string& text, engine::Color3B colour);
    void close();

    std::string question_;
    Answer answer_;
    engine::Node* card_ = nullptr;       // child: everything but the shade, popped in and out
    engine::Node* shade_ = nullptr;      // child
    engine::EditBox* textBox_ = nullptr; // child of the card
    engine::Rect confirmRect_, cancelRect_;
    bool answered_ = false;
};

} // namespace hosts
