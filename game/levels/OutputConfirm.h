#pragma once
// The authoring pop-up that asks for a level number (1 to 18) before the current look is
// exported as that level's check file. None of the game's screens opens it; the play scene's
// exportModelInfo() does.
#include <functional>
#include <string>

#include "engine/nodes/LayerColor.h"

namespace engine {
class EditBox;
class Menu;
}

namespace game {

class OutputConfirmDelegate;

/// A modal colour layer (black, opacity 180) with a two-character number box and the items
/// "确认" (confirm) and "取消" (cancel). It claims and swallows every touch at priority -138;
/// the box (-139) and the menu (-138, a child) are asked first. It opens by scaling from 1.1 to 1
/// in 0.2 s and closes by scaling back to 1.1 in 0.2 s, then removes itself. No sound, no back key.
///
/// Confirm with 1 to 18 hands the level index (0 to 17) to the delegate once and reports the
/// outcome in a message box; any other entry shows "只能输入1~18" and the pop-up stays open.
class OutputConfirm : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -138;
    static constexpr int kEditTouchPriority = -139;
    /// The numbers an author may enter (shown 1 to 18, handed on as 0 to 17).
    static constexpr int kFirstNumber = 1;
    static constexpr int kLastNumber = 18;
    static constexpr int kMaxDigits = 2;
    /// The number box and its place relative to the centre of the visible area.
    static constexpr float kEditWidth = 200.0f;
    static constexpr float kEditHeight = 60.0f;
    static constexpr float kItemOffsetX = 80.0f;
    static constexpr float kItemOffsetY = -150.0f;
    static constexpr float kOpenScale = 1.1f;
    static constexpr float kOpenCloseSeconds = 0.2f;

    /// Texts of the pop-up and its messages.
    static constexpr const char* kConfirmText = "确认";
    static constexpr const char* kCancelText = "取消";
    static constexpr const char* kRangeMessage = "只能输入1~18";
    static constexpr const char* kErrorTitle = "错误";
    static constexpr const char* kSuccessMessage = "输出成功";
    static constexpr const char* kSuccessTitle = "成功";
    static constexpr const char* kFailureMessage = "输出失败";

    /// Shows a message with a title to the author.
    using MessageBox = std::function<void(const std::string& text, const std::string& title)>;

    /// A new, auto-released pop-up without a delegate, or null when it cannot be built.
    static OutputConfirm* create();
    /// Constructs without building; call init, then set the delegate.
    OutputConfirm() = default;

    /// Builds the pop-up and starts its opening. False when the box or the menu cannot be made.
    bool init() override;

    /// Confirm: reads the number and exports it or says why not.
    void callBackForokBtn();
    /// Cancel: closes.
    void callBakcForCancelBtn();
    /// Scales to 1.1 in 0.2 s, then removes itself with clean-up.
    void hidden();

    /// Claims every touch.
    bool onTouchBegan(const engine::Touch& touch) override;

    void setDelegate(OutputConfirmDelegate* delegate) { delegate_ = delegate; }
    OutputConfirmDelegate* delegate() const { return delegate_; }
    engine::EditBox* levelEdit() const { return levelEdit_; }
    engine::Menu* menu() const { return menu_; }
    /// True once confirmed or cancelled: the pop-up is on its way out.
    bool isClosing() const { return closing_; }

    /// The number an entry reads as: its leading decimal digits (after blanks and an optional
    /// sign), 0 when it does not start with a number.
    static int numberFromText(const std::string& text);

    /// Replaces how messages reach the author (tests record them); an empty one restores the
    /// default, which logs the message and hands its text to the host's message.
    static void setMessageBox(MessageBox messageBox);
    /// Shows a message through the current message box.
    static void showMessage(const std::string& text, const std::string& title);

private:
    OutputConfirmDelegate* delegate_ = nullptr; // not owned
    engine::EditBox* levelEdit_ = nullptr;      // child
    engine::Menu* menu_ = nullptr;              // child
    bool closing_ = false;
};

} // namespace game
