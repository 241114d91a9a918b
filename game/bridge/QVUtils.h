#pragma once
// The bridge to the host application, the platform services built on it, and the bridge's own
// copy of the audio state.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace game {

class HostBridge;
class QVUtilsTimer;

/// A receiver of a host answer: a member function (tag, answer text) of an engine object.
using QVCallbackSelector = void (engine::Ref::*)(int tag, const char* value);

/// Turns a member function of a class derived from engine::Ref into a QVCallbackSelector.
template <class C>
QVCallbackSelector qvCallbackSelector(void (C::*selector)(int, const char*)) {
    return static_cast<QVCallbackSelector>(selector);
}

/// A static façade: every request to the host is an action code and one argument text, sent
/// one way, with a later answer, or returning a text at once. The host's answers arrive through
/// `cppcallback`; a few codes are handled here, every other answer goes to the registered
/// receiver at the next scheduler update. Game thread only.
class QVUtils {
public:
    // --- Host -------------------------------------------------------------------------------

    /// Registers the host that serves requests (not owned; null: none). With no host, requests
    /// do nothing and text requests return "".
    static void setHostBridge(HostBridge* host);
    static HostBridge* hostBridge();

    // --- Call forms -------------------------------------------------------------------------

    /// A one-way request.
    static void callaction_void(int action, const char* args);
    /// A request answered later with `tag`. Registers (target, selector) as the receiver of the
    /// next answer that the bridge does not handle itself, replacing any earlier registration,
    /// also with nulls. The registration keeps the target alive until it is replaced.
    static void callaction_void_callback(int action, int tag, const char* args, engine::Ref* target,
                                         QVCallbackSelector selector);
    /// A request that returns the host's text; a null `args` is sent as "".
    static std::string callaction_retstr(int action, const char* args);

    // --- Answers from the host ---------------------------------------------------------------

    /// The host's answer. Tag 15 purges unused textures; action 56 relays "name,payload" as a
    /// notification; 16, 54, 55 and 76 act at once; every other answer is delivered to the
    /// registered receiver at the next scheduler update (only the latest, once).
    static void cppcallback(int tag, const char* value, int action);
    /// The host asks for a text by action code; always "".
    static std::string javaActionRetString(int action);
    /// Acts on the pending answer's action code if it is a built-in one; true when handled.
    static bool handleActionCallback();
    /// True while an answer waits for delivery to the receiver.
    static bool hasPendingAnswer();

    // --- Start-up -----------------------------------------------------------------------------

    /// Start-up registration (both arguments unused); updates the first-run flags.
    static void start(const char* text, unsigned number);
    /// True until the second launch after installation ("_firstRun", default true).
    static bool isFirstRunAfterInstall();
    /// True once `start` ran.
    static bool isStarted();

    // --- Platform services --------------------------------------------------------------------

    static void openURL(const char* url);                                              // 1
    static void sendEMail(const char* to, const char* subject, const char* body,
                          const char* attachment);                                     // 2
    /// Shows `text` (code 7, tag -1, no receiver: clears the registration).
    static void showMessage(const char* text);
    /// Asks yes or no (code 3); the answer (tag, text) goes to the receiver.
    static void showMessageYesNo(const char* text, int tag, engine::Ref* target,
                                 QVCallbackSelector selector);
    static void facebookUploadPhoto(const char* path, const char* text, const char* extra); // 8
    /// Rating request: 23 when `prompt`, else 22; "title,message,link,flag".
    static void callRating(bool prompt, const char* title, const char* message, const char* link,
                           bool flag);
    static void promptForRating(const char* title, const char* message, const char* link, bool flag);
    static void checkRatingOnStartup(const char* title, const char* message, const char* link,
                                     bool flag);
    /// Code 21; refused before `start` (logs and ends the game).
    static void updateMoreGameData(const char* a, bool flag, const char* b);
    static void showMoreGameDialog(const char* a, const char* b);                      // 25
    static bool isMoreGameEnabled();                                                   // 79
    static void showAwardDialog(const char* id, const char* link);                     // 29
    static void showForParentDialog(const char* id, const char* link);                 // 63
    static void showARCamera(int tag, const char* path, bool f1, bool f2, bool f3, bool f4,
                             engine::Ref* target, QVCallbackSelector selector, bool f5,
                             const char* extra);                                       // 30
    static void addLocalNotification(const char* text, float seconds, bool flag,
                                     const char* extra);                               // 50
    static void clearAllLocalNotifications();                                          // 49
    static bool isNetworkAvailable();                                                  // 64
    /// Usage event (43): the name, then "," and each further text up to the first null.
    static void umengEvent(const char* name, ...);
    static void umengEvent0(const char* name);
    static void umengEvent1(const char* name, const char* value);
    /// The distribution channel (126), cached once the host gave a non-empty answer.
    static std::string getQuarnChannel();
    /// The device type (33), cached like the channel.
    static std::string getDeviceType();
    static bool isLowPerformanceDevice();
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isIosLowPerformanceDevice();
    static int getDeviceOSVersion() { return 0; }
    static int isIosRetina() { return 1; }
    static int getIOSDisplayScaleTimes() { return 1; }
    static void hideMoreGameButton();                                                  // 20
    static void setMoreGameFolder(const char* folder);                                 // 24
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);                   // 83
    static void setRateClickCallbackEnabled(bool enabled);                             // 86
    /// Asks the host whether it handled the back key (32): true when the answer starts with "1".
    static bool backPressed();
    static void talkingStartRecord(float f1, float f2, float f3, bool flag, float f4, int tag,
                                   engine::Ref* target, QVCallbackSelector selector);  // 45
    static void talkingStopRecord();                                                   // 46
    static void talkingStartPlayLast(float f, int tag, engine::Ref* target,
                                     QVCallbackSelector selector);                     // 47
    static void talkingStopPlaying(bool flag);                                         // 48

    // --- The bridge's own audio state (same stored keys as VXUtils, separate caches) ----------

    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool mute);
    /// Starts `file` looping, also when it is the current music.
    static void playBackgroundMusic(const char* file);
    /// Stops the music; the current file stays recorded.
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void pauseMusic();
    static void resumeMusic();
    static void setVolume0ToMute(bool on);
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);
    /// Registers without testing that the file exists, and preloads it.
    static void addEffect(const char* key, const char* path);
    static void addEffect(const char* path);
    static void addEffectOnce(const char* path);
    static int getEffectIndexByKey(const char* key);
    static std::string getEffectKeyByFileName(const char* path);
    static unsigned playEffect(const char* key, bool loop = false);
    static unsigned playEffectForce(const char* key, bool loop = false);
    static unsigned playEffectByIndex(int index, bool loop = false);
    static unsigned playEffectForceByIndex(int index, bool loop = false);
    static void stopEffect(unsigned id);
    static void stopAllEffect();
    static void releaseEffect(const char* path);
    /// Unloads every registered file and empties both lists.
    static void clearEffect();

    static inline int s_bgMusicMute = -1;
    static inline int s_effectMute = -1;
    static inline bool s_volume0Mute = true;
    static inline float s_bgMusicVolume = 1.0f;
    static inline bool s_bgMusicChanged = true;
    static inline bool s_bgMusicIsPlaying = false;
    static inline std::string s_currentBGMusic;
    static inline std::vector<std::string> s_effectKeyVector;
    static inline std::vector<std::string> s_effectVector;

    /// Returns every static of the bridge to its value at load, except the host (tests, a host
    /// restart).
    static void resetState();

private:
    friend class QVUtilsTimer;
    static void deliverPendingAnswer();
    static unsigned playRegistered(int index, bool loop);
};

} // namespace game
