#pragma once
// The in-game host, the desktop's and the browser's stand-in for the phone's host application:
// it serves every bridge request.
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/HostServices.h"
#include "engine/base/Ref.h"
#include "game/bridge/HostBridge.h"

namespace hosts {

class HostDialogLayer;

/// Serves the game's requests as a phone host would. Every request is written to the host log
/// (one line: code, tag, text; other lines start with "#"). Messages (7) show as toasts, the game's
/// known fixed messages in the device language (HostMessages.h); yes/no questions (3) and the
/// exit confirmation (16) as an in-game dialog whose answer comes back through
/// `QVUtils::cppcallback` on the game thread. Links (1), mails (2), rating requests
/// (22, 23), the award page (29) and the for-parents pages (63) wait behind a parents' check (a
/// number written in words to be typed in digits); only a right answer opens them, which means a
/// "# opened" log line, and with a real display `xdg-open` with the link as its one argument
/// (never through a shell; only http, https and mailto links). Text requests get desktop answers.
class GameHost : public game::HostBridge, public HostServices {
public:
    /// Opens a link; true when it was handed on. Replaceable for tests.
    using Opener = std::function<bool(const std::string& link)>;

    GameHost();
    ~GameHost() override;

    /// The host of this process, registered with the bridge and the runner on first call.
    static GameHost& installShared();

    /// Writes the host log to `path` ("" : no log file).
    void setLogPath(const std::string& path);
    /// Whether a real display is there to open links on (default: not headless and $DISPLAY or
    /// $WAYLAND_DISPLAY set).
    void setDisplayAvailable(bool available) { displayAvailable_ = available; }
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    /// Seeds the choice of parents' questions.
    void seed(unsigned seed) { random_.seed(seed); }

    // --- Requests ------------------------------------------------------------------------------
    void actionVoid(int action, const std::string& args) override;
    void actionVoidCallback(int action, int tag, const std::string& args) override;
    std::string actionRetString(int action, const std::string& args) override;
    /// The picture a share, contest or camera request hands over: a file in the writable folder.
    std::optional<std::string> shotTempPath() override;

    // --- The runner's frame ------------------------------------------------------------------
    /// Shows waiting dialogs, keeps the open one over the running scene, delivers camera answers.
    void update(float dt) override;
    /// Cancels the open dialog; false (the game hears the key) when none is open.
    bool onBack() override;

    /// The dialog on screen, or null.
    HostDialogLayer* dialog() const { return dialog_.get(); }
    /// The parents' question of the open check, and its answer in digits ("" when none is open).
    const std::string& parentsQuestion() const { return checkQuestion_; }
    const std::string& parentsAnswer() const { return checkAnswer_; }
    /// The links opened so far (after a right answer).
    const std::vector<std::string>& openedLinks() const { return opened_; }
    /// The texts shown as toasts so far, as shown (in the device language).
    const std::vector<std::string>& toasts() const { return toasts_; }
    /// Keeps the toasts asked for from now on off the screen until `showHeldToasts` (a host whose
    /// own loading screen still covers the game); they are logged and listed as they come.
    void holdToasts() { holdingToasts_ = true; }
    /// Shows the held toasts on the running scene, and the next ones as they come.
    void showHeldToasts();

    /// The link a guarded request would open: the link (1), a mailto: link (2), the store link
    /// (22, 23) or the page (29, 63); "" for anything else or an unusable text.
    static std::string linkForRequest(int action, const std::string& args);
    /// True for links the desktop may hand to xdg-open.
    static bool isOpenableLink(const std::string& link);

private:
    enum class DialogKind { YesNo, Exit, ParentsCheck };
    struct DialogRequest {
        DialogKind kind;
        int action = 0;
        int tag = 0;
        std::string text;
    };
    struct CallbackAnswer {
        int tag;
        std::string value;
        int action;
    };

    void writeLog(const std::string& line);
    void logRequest(int action, int tag, const std::string& args);
    void showToast(const std::string& sent);
    void addToast(const std::string& text);
    void showNextDialog();
    void answerDialog(const DialogRequest& request, bool confirmed, const std::string& typed);
    void open(int action, const std::string& link);
    bool guarded(int action) const;

    std::FILE* log_ = nullptr;
    std::string logPath_;
    bool logPathSet_ = false;
    bool displayAvailable_ = false;
    Opener opener_;
    std::mt19937 random_;
    std::deque<DialogRequest> waiting_;
    engine::RefPtr<HostDialogLayer> dialog_;
    std::string checkQuestion_, checkAnswer_;
    std::vector<CallbackAnswer> answers_; // delivered at the next update
    std::vector<std::string> opened_;
    std::vector<std::string> toasts_;
    bool holdingToasts_ = false;
    std::vector<std::string> heldToasts_;
};

} // namespace hosts
