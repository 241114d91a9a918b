#include "hosts/common/gamehost/GameHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/common/RunnerOptions.h"
#include "hosts/common/gamehost/HostDialogLayer.h"
#include "hosts/common/gamehost/HostLook.h"
#include "hosts/common/gamehost/HostMessages.h"
#include "engine/device/Device.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/DrawNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/bridge/QVUtils.h"

extern char** environ;

namespace hosts {

using namespace engine;

namespace {

// Numbers a young child cannot read as words, with their digits.
constexpr const char* kCheckNumbers[][2] = {
    {"fifty-seven", "57"}, {"thirty-two", "32"}, {"eighty-four", "84"}, {"sixty-one", "61"},
    {"forty-nine", "49"},  {"seventy-three", "73"}, {"twenty-eight", "28"}, {"ninety-five", "95"},
};

constexpr int kToastZ = 99999;
// Toasts are one slim line on the bottom edge (two for a long message: shrunk to one line, it could
// not be read on a phone), below a pop-up's card and its buttons and clear of the corner buttons at
// the top, so they cover nothing a child is looking at.
constexpr float kToastFontSize = 26, kToastBottom = 6, kToastSideRoom = 40, kToastSeconds = 2.2f;

// The folder `name` in the writable folder, created if missing; "" when it cannot be made.
std::string ownFolder(const std::string& name) {
    const std::string folder = FileUtils::instance().writablePath() + name;
    return FileUtils::instance().createDirectories(folder) ? folder : std::string();
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t at; (at = text.find(separator, begin)) != std::string::npos; begin = at + 1)
        parts.push_back(text.substr(begin, at - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The text on one log line: line breaks and tabs written as escapes.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// Hands `link` to xdg-open as its single argument; no shell is involved.
bool spawnXdgOpen(const std::string& link) {
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool defaultDisplayAvailable() {
    if (runnerOptions().headless) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Installs the process's host as the program loads, so the runner finds it.
struct AutoInstall {
    AutoInstall() { GameHost::installShared(); }
} autoInstall;

} // namespace

GameHost::GameHost() : opener_(spawnXdgOpen), random_(std::random_device{}()) {}

GameHost::~GameHost() {
    if (log_) std::fclose(log_);
    if (game::QVUtils::hostBridge() == this) game::QVUtils::setHostBridge(nullptr);
    if (hostServices() == this) setHostServices(nullptr);
}

GameHost& GameHost::installShared() {
    static GameHost* shared = new GameHost; // lives as long as the process
    game::QVUtils::setHostBridge(shared);
    setHostServices(shared);
    return *shared;
}

void GameHost::setLogPath(const std::string& path) {
    if (log_) std::fclose(log_);
    log_ = nullptr;
    logPath_ = path;
    logPathSet_ = true;
}

void GameHost::writeLog(const std::string& line) {
    if (!logPathSet_) { // the runner's options are known once the game runs
        setLogPath(runnerOptions().hostLogPath);
        displayAvailable_ = defaultDisplayAvailable();
        if (runnerOptions().seed) seed(static_cast<unsigned>(*runnerOptions().seed));
    }
    if (!log_ && !logPath_.empty()) {
        log_ = std::fopen(logPath_.c_str(), "a");
        if (!log_) {
            engine::log("GameHost: cannot write the host log %s", logPath_.c_str());
            logPath_.clear();
        }
    }
    if (log_) {
        std::fprintf(log_, "%s\n", line.c_str());
        std::fflush(log_);
    }
}

void GameHost::logRequest(int action, int tag, const std::string& args) {
    writeLog(std::to_string(action) + "\t" + std::to_string(tag) + "\t" + oneLine(args));
}

// --- Requests ---------------------------------------------------------------------------------

bool GameHost::guarded(int action) const {
    return action == 1 || action == 2 || action == 22 || action == 23 || action == 29 || action == 63;
}

void GameHost::actionVoid(int action, const std::string& args) {
    logRequest(action, 0, args);
    if (action == 16) {
        waiting_.push_back({DialogKind::Exit, action, 0, "Do you want to leave the game?"});
    } else if (guarded(action)) {
        if (linkForRequest(action, args).empty()) {
            writeLog("# nothing to open for " + std::to_string(action));
            return;
        }
        waiting_.push_back({DialogKind::ParentsCheck, action, 0, args});
    }
    // Every other one-way request (statistics, notifications, more-games data) is only logged.
}

void GameHost::actionVoidCallback(int action, int tag, const std::string& args) {
    logRequest(action, tag, args);
    switch (action) {
    case 3: waiting_.push_back({DialogKind::YesNo, action, tag, args}); break;
    case 7: showToast(args); break;
    case 30: // the camera: the picture comes back as it was
        answers_.push_back({tag, split(args, '|').front(), action});
        break;
    default: break; // voice recording: nothing on the desktop, and no answer
    }
}

std::optional<std::string> GameHost::shotTempPath() {
    return engine::FileUtils::instance().writablePath() + "host_shared_picture.png";
}

std::string GameHost::actionRetString(int action, const std::string& args) {
    logRequest(action, 0, args);
    switch (action) {
    case 33: return "Desktop";
    case 64: return "Y";
    case 79: return "0";
    case 32: return "0"; // the host never takes the back key itself
    // Folders of the game's own, made before they are answered: the system's temporary folder is
    // shared with every other program.
    case 40: return ownFolder("tmp/");
    case 5: return ownFolder("album/");
    default: return ""; // the channel (126) and everything else
    }
}

// --- Links ------------------------------------------------------------------------------------

std::string GameHost::linkForRequest(int action, const std::string& args) {
    switch (action) {
    case 1: return args;
    case 2: {
        std::vector<std::string> parts = split(args, '|');
        if (parts[0].empty()) return "";
        std::string link = "mailto:" + percentEncode(parts[0]);
        std::string query;
        if (parts.size() > 1 && !parts[1].empty()) query += "subject=" + percentEncode(parts[1]);
        if (parts.size() > 2 && !parts[2].empty()) {
            if (!query.empty()) query += '&';
            query += "body=";
            query += percentEncode(parts[2]);
        }
        return query.empty() ? link : link + "?" + query;
    }
    case 22:
    case 23: { // title, message, link, flag: the message may hold commas, so count from the end
        std::vector<std::string> parts = split(args, ',');
        return parts.size() >= 4 ? parts[parts.size() - 2] : "";
    }
    case 29:
    case 63: {
        size_t bar = args.find('|');
        return bar == std::string::npos ? "" : args.substr(bar + 1);
    }
    default: return "";
    }
}

bool GameHost::isOpenableLink(const std::string& link) {
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7f) return false;
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0 || link.rfind("mailto:", 0) == 0;
}

void GameHost::open(int action, const std::string& link) {
    opened_.push_back(link);
    writeLog("# opened " + std::to_string(action) + " " + oneLine(link));
    if (!displayAvailable_) return;
    if (!isOpenableLink(link)) {
        writeLog("# not handed to xdg-open: not an http, https or mailto link");
        return;
    }
    if (!opener_ || !opener_(link)) writeLog("# xdg-open failed");
}

// --- Toasts and dialogs ---------------------------------------------------------------------

void GameHost::showToast(const std::string& sent) {
    const std::string text = localizedMessage(sent, Device::language());
    toasts_.push_back(text);
    if (holdingToasts_) heldToasts_.push_back(text);
    else addToast(text);
}

void GameHost::showHeldToasts() {
    holdingToasts_ = false;
    for (const std::string& text : heldToasts_) addToast(text);
    heldToasts_.clear();
}

void GameHost::addToast(const std::string& text) {
    Scene* scene = Director::instance().runningScene();
    if (!scene) return;
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    // A small candy card of white lettering, popping in and out as the game's pop-ups do.
    const float wrap = visible.width - 2 * kToastSideRoom - 48;
    Node* toast = Node::create();
    Node* lettering = createLettering(text, kToastFontSize, palette::violet, wrap, wrap);
    if (!toast || !lettering) return;
    const Size textSize = lettering->contentSize();
    const Size size{std::min(textSize.width, wrap) + 48, textSize.height + 24};
    if (DrawNode* card = DrawNode::create()) {
        drawCandy(card, {{-size.width / 2, -size.height / 2}, size}, std::min(36.0f, size.height / 2), palette::violet, 4);
        toast->addChild(card, 0);
    }
    toast->addChild(lettering, 1);
    toast->setPosition(origin.x + visible.width / 2, origin.y + kToastBottom + size.height / 2);
    toast->setCascadeOpacityEnabled(true);
    popIn(toast);
    popOutAndRemove(toast, kToastSeconds);
    scene->addChild(toast, kToastZ);
}

void GameHost::showNextDialog() {
    if (dialog_ || waiting_.empty()) return;
    Scene* scene = Director::instance().runningScene();
    if (!scene || Director::instance().isInTransition()) return;

    DialogRequest request = waiting_.front();
    waiting_.pop_front();
    std::string question = request.text, yes = "Yes", no = "No", title;
    bool askForText = false;
    if (request.kind == DialogKind::ParentsCheck) {
        const auto& number = kCheckNumbers[random_() % std::size(kCheckNumbers)];
        checkQuestion_ = std::string("For parents: type the number ") + number[0] + " in digits.";
        checkAnswer_ = number[1];
        question = checkQuestion_;
        yes = "OK";
        no = "Cancel";
        title = "Grown-ups";
        askForText = true;
        writeLog("# parents' check for " + std::to_string(request.action) + ": " + checkQuestion_);
    } else if (request.kind == DialogKind::Exit) {
        yes = "Leave";
        no = "Stay";
        title = "Bye-bye?";
    }
    dialog_ = HostDialogLayer::create(question, yes, no, askForText,
                                      [this, request](bool confirmed, const std::string& typed) {
                                          answerDialog(request, confirmed, typed);
                                      },
                                      title);
    if (dialog_) scene->addChild(dialog_.get(), HostDialogLayer::kZOrder);
}

void GameHost::answerDialog(const DialogRequest& request, bool confirmed, const std::string& typed) {
    dialog_.reset();
    switch (request.kind) {
    case DialogKind::YesNo:
        writeLog(std::string("# answered 3 ") + (confirmed ? "1" : "0"));
        game::QVUtils::cppcallback(request.tag, confirmed ? "1" : "0", 3);
        break;
    case DialogKind::Exit:
        writeLog(std::string("# exit ") + (confirmed ? "confirmed" : "cancelled"));
        if (confirmed) game::QVUtils::cppcallback(0, "", 16);
        break;
    case DialogKind::ParentsCheck:
        if (confirmed && typed == checkAnswer_) {
            open(request.action, linkForRequest(request.action, request.text));
        } else {
            writeLog(confirmed ? "# parents' check failed: nothing opened" : "# parents' check cancelled");
        }
        checkQuestion_.clear();
        checkAnswer_.clear();
        break;
    }
}

void GameHost::update(float) {
    if (!logPathSet_) writeLog("# desktop host ready");
    // Answers reach the game here, on its thread, before its frame.
    std::vector<CallbackAnswer> answers;
    answers.swap(answers_);
    for (const CallbackAnswer& a : answers) game::QVUtils::cppcallback(a.tag, a.value.c_str(), a.action);

    if (dialog_ && !dialog_->isRunning()) {
        // The scene changed under the dialog: bring it over to the new one.
        Scene* scene = Director::instance().runningScene();
        if (scene && !Director::instance().isInTransition() && !dialog_->parent())
            scene->addChild(dialog_.get(), HostDialogLayer::kZOrder);
        else if (scene && dialog_->parent() && dialog_->parent() != scene) {
            dialog_->removeFromParent(false);
        }
    }
    showNextDialog();
}

bool GameHost::onBack() {
    if (!dialog_) return false;
    RefPtr<HostDialogLayer> open = dialog_;
    open->cancel();
    return true;
}

} // namespace hosts
