/*
 * Turns QVUtils calls into numbered requests to the host application and routes the host's answers
 * back into the game. Service wrappers pack their arguments into one text and send it through the
 * three call forms. Answers come in through cppcallback, which either acts on them at once or
 * parks them in the shared BridgeState and starts a timer, so that deliverPendingAnswer can hand
 * them to the receiver later. There is one receiver slot and one answer slot, so a newer
 * registration or answer replaces the older one. Register the host and call start before relying
 * on the services.
 */
#include "game/bridge/QVUtils.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/data/NotificationCenter.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/StringObject.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/QVUtilsTimer.h"

namespace game {

namespace {

// Codes the bridge handles itself.
constexpr int kTagPurgeTextures = 15;
constexpr int kActionNotification = 56;
constexpr int kActionEndGame = 16;
constexpr int kActionPauseAudio = 54;
constexpr int kActionResumeAudio = 55;
constexpr int kActionRestoreAudio = 76;

struct Answer {
    int tag = 0;    // qv_callback_tag
    int action = 0; // qv_callback_action
    std::string value; // qv_callback_value
};

// Everything the bridge remembers between calls. Because there is a single receiver, a second
// callback request made before the first is answered redirects the first answer to the newer
// receiver; only the tag tells the answers apart.
struct BridgeState {
    HostBridge* host = nullptr;
    Answer answer;        // the answer being handled, or the one waiting for delivery
    bool pending = false; // `answer` waits for the timer
    engine::RefPtr<QVUtilsTimer> timer; // qv_callback_timer
    engine::RefPtr<engine::Ref> target; // last_callback_target (kept alive while registered)
    QVCallbackSelector selector = nullptr; // last_callback_selector
    bool started = false;
    // Platform-service caches.
    std::string channel;
    std::string deviceType;
    // An empty optional means "not worked out yet", which a plain bool could not tell from a false
    // verdict.
    std::optional<bool> lowPerformance;
    std::optional<bool> iPhone5;
    std::optional<bool> iosLowPerformance;
};

// A function-local static is built on first use, so the bridge also works when called from another
// file's static initialisers.
BridgeState& bridge() {
    static BridgeState state;
    return state;
}

// Building a std::string from a null pointer is undefined, so incoming texts pass through here
// first.
const char* orEmpty(const char* text) { return text ? text : ""; }

const char* flagText(bool flag) { return flag ? "1" : "0"; }

// Null parts become empty fields, which keeps the positions of the later ones: "a", null, "c" with
// '|' gives "a||c".
std::string join(std::initializer_list<const char*> parts, char separator) {
    std::string out;
    bool first = true;
    for (const char* part : parts) {
        // Testing out.empty() instead would lose the separator after an empty first part: "" and
        // "x" must give "|x".
        if (!first) out += separator;
        out += orEmpty(part);
        first = false;
    }
    return out;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Cuts the result at 255 characters. The longest use here, four floats and a flag, needs at most 4
// × 47 + 1 + 4 commas = 193, as "%f" of a float takes up to a sign, 39 digits, the point and 6
// decimals.
std::string format(const char* fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// --- Host ---------------------------------------------------------------------------------------

void QVUtils::setHostBridge(HostBridge* host) { bridge().host = host; }

HostBridge* QVUtils::hostBridge() { return bridge().host; }

// --- Call forms ---------------------------------------------------------------------------------

void QVUtils::callaction_void(int action, const char* args) {
    engine::logTagged("QVUtils", "%s: %s %d", "callaction_void", "callaction_void actiontype", action);
    if (HostBridge* host = bridge().host) host->actionVoid(action, orEmpty(args));
}

void QVUtils::callaction_void_callback(int action, int tag, const char* args, engine::Ref* target,
                                       QVCallbackSelector selector) {
    engine::logTagged("QVUtils", "%s: %s %d", "callaction_void_callback",
                      "callaction_void_callback actiontype", action);
    // Registered before the host is asked, so it changes even without a host.
    bridge().target = target;
    // The receiver is looked up at delivery, not stored with the answer, so an answer still
    // waiting now goes to this new receiver, or is dropped if the registration is null.
    bridge().selector = selector;
    // The host may answer from inside this call; cppcallback then already finds the new receiver.
    if (HostBridge* host = bridge().host) host->actionVoidCallback(action, tag, orEmpty(args));
}

// Without a host the result is "", so each caller's comparison decides what its default is.
std::string QVUtils::callaction_retstr(int action, const char* args) {
    HostBridge* host = bridge().host;
    if (!host) return {};
    return host->actionRetString(action, orEmpty(args));
}

// --- Answers ------------------------------------------------------------------------------------

void QVUtils::cppcallback(int tag, const char* value, int action) {
    BridgeState& state = bridge();
    // Checked before the action code, so tag 15 is reserved: a request sent with it would never
    // get its answer delivered.
    if (tag == kTagPurgeTextures) {
        engine::TextureCache::instance().removeUnusedTextures();
        return;
    }
    std::string text = orEmpty(value);
    if (action == kActionNotification) {
        size_t comma = text.find(',');
        // Splits at the first comma only: "a,b,c" posts "a" with payload "b,c". A text without a
        // comma, or with an empty name as in ",x", is dropped.
        if (comma != std::string::npos && comma >= 1) {
            engine::NotificationCenter::instance().post(
                text.substr(0, comma), engine::StringObject::create(text.substr(comma + 1)));
        }
        return;
    }

    // A built-in answer acts at once and leaves an answer that waits for delivery untouched.
    Answer waiting = state.answer;
    // handleActionCallback reads the action from the shared state, so the new answer has to be
    // stored before the call.
    state.answer = Answer{tag, action, std::move(text)};
    if (handleActionCallback()) {
        state.answer = std::move(waiting);
        return;
    }
    // The store above has already overwritten any older waiting answer, so the pending flag must
    // go with it.
    if (!state.target || !state.selector) {
        state.answer = {};
        state.pending = false; // nobody to hear it
        return;
    }
    state.pending = true; // replaces an earlier answer still waiting
    if (!state.timer) {
        auto* timer = new QVUtilsTimer;
        state.timer = timer;
        // Gives up the reference from creation, and only after the assignment above has taken its
        // own.
        timer->release(); // the state holds it
    }
    state.timer->start();
}

std::string QVUtils::javaActionRetString(int /*action*/) { return {}; }

// The result steers cppcallback: true means the answer is used up and the earlier one is put back,
// false sends it on to the receiver.
bool QVUtils::handleActionCallback() {
    auto& audio = engine::AudioPlayer::instance();
    switch (bridge().answer.action) {
    case kActionEndGame:
        engine::Director::instance().end();
        return true;
    case kActionPauseAudio:
        audio.pauseBackgroundMusic();
        audio.pauseAllEffects();
        return true;
    case kActionResumeAudio:
        audio.resumeBackgroundMusic();
        audio.resumeAllEffects();
        return true;
    case kActionRestoreAudio:
        // With this switch on, silence is a matter of volume, so volumes are set back, each only
        // if its own mute is off. Otherwise playback is resumed.
        if (s_volume0Mute) {
            if (!getIsBGMusicMute()) audio.setBackgroundMusicVolume(s_bgMusicVolume);
            if (!getIsEffectMute()) audio.setEffectsVolume(1.0f);
        } else {
            audio.resumeBackgroundMusic();
            audio.resumeAllEffects();
        }
        return true;
    default:
        return false;
    }
}

bool QVUtils::hasPendingAnswer() { return bridge().pending; }

void QVUtils::deliverPendingAnswer() {
    BridgeState& state = bridge();
    if (!state.pending) return;
    // Taken out first: the receiver may start another request that the host answers at once.
    Answer answer = std::move(state.answer);
    state.answer = {};
    state.pending = false;
    // This local reference keeps the receiver alive through the call even if the callback
    // registers another one. The registration itself stays, so later answers reach the same
    // receiver.
    engine::RefPtr<engine::Ref> target = state.target;
    QVCallbackSelector selector = state.selector;
    // The registration may have been replaced by nulls since the answer arrived.
    if (target && selector) (target.get()->*selector)(answer.tag, answer.value.c_str());
}

// --- Start-up -----------------------------------------------------------------------------------

void QVUtils::start(const char* /*text*/, unsigned /*number*/) {
    bridge().started = true;
    auto& settings = engine::SettingsStore::instance();
    // The first launch finds "_firstRun2" unset and only clears that, leaving "_firstRun" at its
    // default true. The second launch finds it false and clears "_firstRun". Call start once per
    // launch, as a second call would end the first run early; until it runs in the second launch,
    // isFirstRunAfterInstall still returns true.
    if (settings.getBool("_firstRun2", true)) settings.setBool("_firstRun2", false);
    else settings.setBool("_firstRun", false);
    settings.flush();
}

bool QVUtils::isFirstRunAfterInstall() {
    return engine::SettingsStore::instance().getBool("_firstRun", true);
}

bool QVUtils::isStarted() { return bridge().started; }

// --- Platform services --------------------------------------------------------------------------

void QVUtils::openURL(const char* url) { callaction_void(1, orEmpty(url)); }

void QVUtils::sendEMail(const char* to, const char* subject, const char* body, const char* attachment) {
    callaction_void(2, join({to, subject, body, attachment}, '|').c_str());
}

void QVUtils::showMessage(const char* text) { callaction_void_callback(7, -1, orEmpty(text), nullptr, nullptr); }

void QVUtils::showMessageYesNo(const char* text, int tag, engine::Ref* target, QVCallbackSelector selector) {
    callaction_void_callback(3, tag, orEmpty(text), target, selector);
}

void QVUtils::facebookUploadPhoto(const char* path, const char* text, const char* extra) {
    // The host expects extra first, so the order differs from the parameters.
    callaction_void(8, join({extra, path, text}, '|').c_str());
}

void QVUtils::callRating(bool prompt, const char* title, const char* message, const char* link, bool flag) {
    callaction_void(prompt ? 23 : 22, join({title, message, link, flagText(flag)}, ',').c_str());
}

void QVUtils::promptForRating(const char* title, const char* message, const char* link, bool flag) {
    callRating(true, title, message, link, flag);
}

void QVUtils::checkRatingOnStartup(const char* title, const char* message, const char* link, bool flag) {
    callRating(false, title, message, link, flag);
}

void QVUtils::updateMoreGameData(const char* a, bool flag, const char* b) {
    if (!bridge().started) {
        engine::log("please call QVUtils::start(xxx, xxx).");
        engine::Director::instance().end();
        return;
    }
    callaction_void(21, join({a, flagText(flag), b}, ',').c_str());
}

void QVUtils::showMoreGameDialog(const char* a, const char* b) {
    callaction_void(25, join({a, b}, ',').c_str());
}

// Enabled unless the host says "0", so it is also true without a host.
bool QVUtils::isMoreGameEnabled() { return callaction_retstr(79, "") != "0"; }

void QVUtils::showAwardDialog(const char* id, const char* link) {
    callaction_void(29, join({id, link}, '|').c_str());
}

void QVUtils::showForParentDialog(const char* id, const char* link) {
    callaction_void(63, join({id, link}, '|').c_str());
}

void QVUtils::showARCamera(int tag, const char* path, bool f1, bool f2, bool f3, bool f4,
                           engine::Ref* target, QVCallbackSelector selector, bool f5, const char* extra) {
    // f5 follows f4 in the text although it comes after the selector in the parameters:
    // "path|1|0|0|0|1|extra".
    std::string args = join({path, flagText(f1), flagText(f2), flagText(f3), flagText(f4),
                             flagText(f5), extra}, '|');
    callaction_void_callback(30, tag, args.c_str(), target, selector);
}

void QVUtils::addLocalNotification(const char* text, float seconds, bool flag, const char* extra) {
    // Sent with six decimals: 2.5 becomes "2.500000".
    std::string time = format("%f", static_cast<double>(seconds));
    callaction_void(50, join({text, time.c_str(), flagText(flag), extra}, '|').c_str());
}

void QVUtils::clearAllLocalNotifications() { callaction_void(49, ""); }

// Unlike isMoreGameEnabled, this needs an explicit "Y", so no host means no network.
bool QVUtils::isNetworkAvailable() { return callaction_retstr(64, "") == "Y"; }

void QVUtils::umengEvent(const char* name, ...) {
    std::string args = orEmpty(name);
    va_list list;
    va_start(list, name);
    // The list must end with a null of pointer type; a bare 0 would be passed as an int. "level",
    // "3", null sends "level,3".
    for (const char* part = va_arg(list, const char*); part; part = va_arg(list, const char*)) {
        args += ',';
        args += part;
    }
    va_end(list);
    callaction_void(43, args.c_str());
}

void QVUtils::umengEvent0(const char* name) { umengEvent(name, static_cast<const char*>(nullptr)); }

void QVUtils::umengEvent1(const char* name, const char* value) {
    // A null value ends the list at once, so only the name is sent.
    umengEvent(name, value, static_cast<const char*>(nullptr));
}

std::string QVUtils::getQuarnChannel() {
    std::string& channel = bridge().channel;
    // An empty answer is not kept, so a call made before the host is registered is simply asked
    // again later.
    if (channel.empty()) channel = callaction_retstr(126, "");
    return channel;
}

std::string QVUtils::getDeviceType() {
    std::string& type = bridge().deviceType;
    if (type.empty()) type = callaction_retstr(33, "");
    return type;
}

bool QVUtils::isLowPerformanceDevice() {
    auto& cached = bridge().lowPerformance;
    // The verdict is kept from the first call, even if the device type was still empty then, so
    // the host has to be registered earlier.
    if (!cached) {
        std::string type = getDeviceType();
        // "iPhone" must match exactly while "Android" is a prefix: "iPhone5" gives false,
        // "Android4" true.
        cached = type == "iPhone" || startsWith(type, "Android");
    }
    return *cached;
}

bool QVUtils::isIPhone5() {
    auto& cached = bridge().iPhone5;
    if (!cached) cached = getDeviceType() == "iPhone5";
    return *cached;
}

// A prefix test, so "iPhone5" counts as well as "iPhone".
bool QVUtils::isSmallScreen() { return startsWith(getDeviceType(), "iPhone"); }

bool QVUtils::isIosLowPerformanceDevice() {
    auto& cached = bridge().iosLowPerformance;
    if (!cached) {
        std::string type = getDeviceType();
        cached = type == "iPad1" || type == "iPhone";
    }
    return *cached;
}

void QVUtils::hideMoreGameButton() { callaction_void(20, ""); }

void QVUtils::setMoreGameFolder(const char* folder) { callaction_void(24, orEmpty(folder)); }

void QVUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) { callaction_void(83, flagText(enabled)); }

void QVUtils::setRateClickCallbackEnabled(bool enabled) { callaction_void(86, flagText(enabled)); }

bool QVUtils::backPressed() { return startsWith(callaction_retstr(32, ""), "1"); }

void QVUtils::talkingStartRecord(float f1, float f2, float f3, bool flag, float f4, int tag,
                                 engine::Ref* target, QVCallbackSelector selector) {
    std::string args = format("%f,%f,%f,%c,%f", static_cast<double>(f1), static_cast<double>(f2),
                              static_cast<double>(f3), flag ? '1' : '0', static_cast<double>(f4));
    callaction_void_callback(45, tag, args.c_str(), target, selector);
}

void QVUtils::talkingStopRecord() { callaction_void(46, ""); }

void QVUtils::talkingStartPlayLast(float f, int tag, engine::Ref* target, QVCallbackSelector selector) {
    // The temporary string lives until the end of the full statement, so its c_str() stays valid
    // throughout the call.
    callaction_void_callback(47, tag, format("%f", static_cast<double>(f)).c_str(), target, selector);
}

void QVUtils::talkingStopPlaying(bool flag) { callaction_void(48, flagText(flag)); }

// --- Reset --------------------------------------------------------------------------------------

void QVUtils::resetState() {
    BridgeState& state = bridge();
    HostBridge* host = state.host;
    engine::RefPtr<QVUtilsTimer> timer = state.timer; // kept for the life of the process
    // Stopped before the state is cleared, so that no delivery is left scheduled for a receiver
    // that is about to be dropped.
    if (timer) timer->stop();
    // Drops the receiver reference, the waiting answer, the started flag and the cached device
    // data in one step; host and timer are put back below.
    state = BridgeState{};
    state.host = host;
    state.timer = timer;

    // Reset in place, because the s_ names in the header are references to members of this object.
    s_audio.reset();
    resetCaptureState();
    resetHelperState();
}

} // namespace game
