#pragma once
// The bridge to the host application, the platform services built on it, and the bridge's own
// copy of the audio state.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/audio/AudioSwitches.h"

namespace engine {
class FiniteTimeAction;
class Image;
class Node;
class RenderTexture;
class Scene;
class StringObject;
class Texture2D;
class TransitionScene;
} // namespace engine

namespace game {

class HostBridge;
class QVUtilsTimer;

/// A receiver of a host answer: a member function (tag, answer text) of an engine object.
using QVCallbackSelector = void (engine::Ref::*)(int tag, const char* value);

/// Where a design coordinate is measured from: 0 the viewport as is, 1 without the viewport
/// origin, 2 with the origin counted twice (see `QVUtils::design2RuntimeX`).
using QVAlignment = int;

/// A list of action lists, one per curve of a bezier path file.
using QVActionLists = std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>>;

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

    /// The bridge's own mute state and effect registry, at its values at load.
    static inline AudioSwitches s_audio;
    // Names of the state's parts, kept for the code that reads them.
    static inline int& s_bgMusicMute = s_audio.musicMute;
    static inline int& s_effectMute = s_audio.effectMute;
    static inline bool& s_volume0Mute = s_audio.volume0Mute;
    static inline float& s_bgMusicVolume = s_audio.musicVolume;
    static inline bool& s_bgMusicChanged = s_audio.musicChanged;
    static inline bool& s_bgMusicIsPlaying = s_audio.musicIsPlaying;
    static inline std::string& s_currentBGMusic = s_audio.currentMusic;
    static inline std::vector<std::string>& s_effectKeyVector = s_audio.effectKeys;
    static inline std::vector<std::string>& s_effectVector = s_audio.effectPaths;

    // --- Screenshot (QVUtilsCapture.cpp) -------------------------------------------------------

    /// Draws `node` and its children into a new canvas covering `rect` (the visible rectangle
    /// when its width is 0), in device pixels when `deviceScale`. The picture becomes the last
    /// screenshot, cached as the texture "_K_QV_SC", which is returned (null when no canvas
    /// could be made). The node's place and scale are the same afterwards.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool deviceScale);
    static engine::Texture2D* captureScreen(engine::Node* node, bool deviceScale);
    /// The canvas's picture becomes the last screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* canvas);
    /// The picture file becomes the last screenshot (cached under `path`, remembered by path).
    static engine::Texture2D* captureScreenFromFile(const char* path);
    /// Forgets the last screenshot and drops its cached texture.
    static void releaseLastScreenShot();
    static engine::Texture2D* getLastScreenShotTexture();
    /// The held picture (RGBA, top row first), or null when the last screenshot is a file or none.
    static engine::Image* getLastScreenShotImage();
    /// Writes the last screenshot to `path` (format by extension; no alpha when `asJpeg`;
    /// `unpremultiply` undoes the premultiplied alpha of a held picture in place). `path` must
    /// lie in a folder the game owns (see `isInOwnedFolder`). True when the file was written.
    static bool saveLastScreenShot(const char* path, bool asJpeg, bool unpremultiply);
    /// Writes it as "screenshot.jpg" or ".png" in the host's temporary folder; the path, or "".
    static std::string saveLastScreenShot(bool asJpeg, bool unpremultiply);
    /// Writes it into the host's album folder as prefix + date and time, and tells the host
    /// (17 with the path, then 34). A prefix that is not part of a plain file name is refused.
    static void saveLastScreenShotToSystemAlbum(const char* namePrefix, bool asJpeg, bool unpremultiply);

    /// True only while a capture draws its node.
    static inline bool s_isCaptureScreen = false;

    // --- Folders and files (QVUtilsFiles.cpp) ------------------------------------------------

    /// The writable folder (ending in "/") followed directly by `sub`, which is created (0755)
    /// when given. A `sub` that would leave the writable folder (absolute, "..", "\\") is
    /// refused with a log line and the writable folder alone is returned.
    static std::string getWritableFolderPath(const char* sub = nullptr);
    static std::string getCachesFolderPath(const char* sub = nullptr);
    /// The host's temporary folder (40); "" (with a log line) when the answer is not an
    /// absolute, existing folder, or is the root.
    static std::string getTemporaryFolderPath();
    /// The host's folder for album pictures (5), asked with the picture name prefix; checked
    /// like the temporary folder.
    static std::string getAlbumFolderPath(const char* namePrefix);
    /// True when `path` names an existing file (a relative path is looked for in the assets).
    static bool fileExists(const char* path);
    /// Removes the file; 0 on success. Only files in a folder the game owns are removed
    /// (else -1 and a log line).
    static int deleteFile(const char* path);
    /// Copies the bytes of `src` into `dst` (replaced whole; empty when `src` is missing).
    /// `dst` must lie in a folder the game owns; copying a file onto itself does nothing.
    /// True when `dst` was written.
    static bool copyFile(const char* src, const char* dst);
    /// True when `path` lies, once ".." and links are resolved, inside the writable folder, or is
    /// one of the game's own files directly in the host's folders: "screenshot.jpg" or ".png" in
    /// the temporary folder, an album picture "<prefix><yyyymmddhhmmss>.jpg" (or ".png") in the
    /// album folder.
    static bool isInOwnedFolder(const std::string& path);
    /// Appends folder + "/" + name for every file of `folder` whose name ends with `suffix`: a
    /// private folder (the writable folder, or under "/data/data/") is read directly (no hidden
    /// names, no sub-folders), any other is listed by the host (28). `order` 1 sorts the whole
    /// list, 2 reverses it. A folder with a ".." part lists nothing.
    static void getFolderFiles(const char* folder, std::vector<std::string>& list, const char* suffix,
                               int order);
    /// The local time now as "YYYYMMDDhhmmss" and as "YYYYMMDD".
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();

    // --- File names ----------------------------------------------------------------------------

    /// Up to and including the last "/"; "" when there is none.
    static std::string getFilePath(const std::string& path);
    /// After the last "/"; the whole text when there is none.
    static std::string getFileName(const std::string& path);
    /// The number the file name starts with; -1 when the path has no "/" or no ".".
    static int getFileNameNo(const std::string& path);
    /// Removes the part of the file name from its last `separators` character to the extension.
    static std::string removeFileSuffix(const std::string& name, const char* separators);
    /// Replaces that part by separator + tail ("pic_3.png", "_", "7" -> "pic_7.png").
    static std::string addFileSuffix(const std::string& name, const char* separator, const char* tail);
    static std::string addFileSuffix(const std::string& name, const char* separator, int n);
    /// prefix + number zero-padded to `width` digits + suffix (".png" when null).
    static std::string createFileName(const char* prefix, int number, int width, const char* suffix = nullptr);
    /// prefix + a + "-" + b, each zero-padded to `width`, + ".png".
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int width);
    /// `count` names prefix + (first + i) zero-padded + ".png", each at most 99 characters;
    /// free with `deleteFileList`.
    static char** createFileList(const char* prefix, int count, int first, int width);
    static void deleteFileList(char** list, int count);

    // --- Text (QVUtilsHelpers.cpp) -------------------------------------------------------------

    /// Appends the pieces between runs of `delimiters` (a leading delimiter gives one empty
    /// piece, trailing ones none, an empty text one empty piece).
    static void split(const std::string& text, const char* delimiters, std::vector<std::string>& list);
    /// Replaces the first `from`; false when there is none.
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    static std::string replace(const std::string& text, const std::string& from, const std::string& to);
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    static bool startWith(const std::string& text, const std::string& prefix);
    static bool endWith(const std::string& text, const std::string& suffix);
    static bool equals(const std::string& a, const std::string& b);
    /// Appends n with at least `width` digits, zero-padded.
    static void stringAddInt(std::string& text, int n, int width);
    static std::string stringAddInt(const std::string& text, int n, int width);
    /// Reads "{x,y}" (any one enclosing character on each side); outputs unchanged without ",".
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const engine::StringObject* text, float& x, float& y);
    /// Appends atoi of each comma-separated field.
    static void parseIntString(const char* text, std::vector<int>& list);
    /// "r|g|b" as bytes; black unless the text holds two "|".
    static engine::Color3B parseColorString(const engine::StringObject* text);
    static engine::Color3B parseColorString(const std::string& text);
    /// Copies `src` to the end of `dst` (`append`) or before its old contents.
    template <class T>
    static void vectorCopy(const std::vector<T>& src, std::vector<T>& dst, bool append) {
        dst.insert(append ? dst.end() : dst.begin(), src.begin(), src.end());
    }
    /// Pointers to the texts of `list` (owned by the list; valid while it is unchanged).
    static void vectorToArray(const std::vector<std::string>& list, std::vector<const char*>& array);
    /// Appends copies of the first `count` texts of `array` (a null entry as "").
    static void arrayToVector(const char* const* array, int count, std::vector<std::string>& list);

    // --- Coordinates, scenes, time and chance ---------------------------------------------------

    /// A design x in screen pixels: view scale × x + viewport origin x, then the origin once
    /// more (alignment 2) or not at all (1).
    static int design2RuntimeX(float x, QVAlignment alignment);
    static int design2RuntimeY(float y, QVAlignment alignment);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float w);
    static float runtime2DesignH(float h);
    /// Replaces the running scene, through a fade of `seconds` when not 0.
    static void showScene(engine::Scene* scene, float seconds);
    static void showScene(engine::TransitionScene* transition);
    /// Milliseconds of the time of day (or of the source set for tests).
    static int64_t millisecond();
    /// Replaces the clock `millisecond` reads (tests); an empty function restores the real one.
    static void setMillisecondSource(std::function<int64_t()> source);
    static void randomize();
    /// rand() mod n; 0 when n is 0.
    static int randomInt(int n);
    /// True when more than `interval` ms passed since the last accepted click of `key` (always
    /// for a new key); an accepted click restarts the interval.
    static bool canClick(const char* key, int interval);
    static bool canClick(int interval);

    // --- More-games button ------------------------------------------------------------------

    /// Code 19: "x,y,w,h,c,a,b" with x and y converted by the alignment (when not negative).
    static void showMoreGameButton(float x, float y, float w, float h, const char* a, const char* b,
                                   QVAlignment alignment, char c);
    /// Code 19: "w,h,hAlign,vAlign,flag"; refused unless both alignments are 1 or 2.
    static void showMoreGameButtonNew(float w, float h, int hAlign, int vAlign, int flag);

    // --- Geometry ----------------------------------------------------------------------------

    static void ccpAdd(engine::Vec2& a, engine::Vec2 b);
    /// Scales the size by `f` around the centre.
    static void zoomRect(engine::Rect& rect, float f);
    static float radianToDegree(float r) { return r * 57.295776f; }
    static float degreeToRadian(float d) { return d * 0.017453292f; }
    /// atan of the slope from p2 to p1; 0 for a level pair, π/2 for an upright one.
    static float twoPointRadian(engine::Vec2 p1, engine::Vec2 p2);
    /// The direction of p1 seen from p2 in [0, 2π), counter-clockwise from +x; π for equal points.
    static float twoPointRadianNormal(engine::Vec2 p1, engine::Vec2 p2);
    /// The angle between two directions in degrees, 0 to 180.
    static float subDegree(float a, float b);
    /// The node's bounding box in world space.
    static engine::Rect calculateAABBInWorld(engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, engine::Node* node);
    /// The union of the nodes' world boxes up to the first null (empty when the first is null).
    static engine::Rect combineAABBInWorld(std::initializer_list<engine::Node*> nodes);
    /// Moves the anchor point without moving the node on screen.
    static void setNodeAnchorPoint(engine::Node* node, engine::Vec2 anchor);
    /// The node and all its ancestors are visible.
    static bool isVisibleInParent(engine::Node* node);
    /// A new list of new copies; free with `releaseCcpArray`.
    static std::vector<engine::Vec2*>* cloneCcpArray(const std::vector<engine::Vec2*>& points);
    /// Deletes the points and empties the list.
    static void clearCcpArray(std::vector<engine::Vec2*>* points);
    /// Deletes the points and the list.
    static void releaseCcpArray(std::vector<engine::Vec2*>* points);
    static engine::Color3B* cloneColorArray(const engine::Color3B* colours, int n);
    static void deleteColorArray(engine::Color3B* colours, int n);
    /// One action list per "curves" entry of the bezier path file: a place at the first anchor,
    /// then a bezier move of `seconds` to each further anchor (back to the first when `closed`).
    static QVActionLists readBezierActionPlist(const char* file, float seconds, bool closed);

    /// Returns every static of the bridge to its value at load, except the host (tests, a host
    /// restart).
    static void resetState();

private:
    friend class QVUtilsTimer;
    static void deliverPendingAnswer();
    static void resetCaptureState();
    static void resetHelperState();
};

} // namespace game
