#pragma once
// The game as the phone's GL view and activity run it. The view calls in on its rendering thread:
// surface created, surface changed, a frame at a time, the touches it was handed; the activity
// (through the view's queue, so on the same thread) pause and resume, the back key, low memory.
#include <string>

namespace android_host {

/// What the activity knows before the game starts.
struct PhoneGameSettings {
    std::string assetDir;  ///< where the game's assets were unpacked
    std::string dataDir;   ///< the writable folder: settings, the photo wall, exports
    std::string language;  ///< the device language ("en", "zh", ...); "" leaves the engine's guess
    int dpi = 0;           ///< the screen's dots per inch; 0 leaves the engine's default
};

/// A touch as the view reports it.
enum class TouchPhase { Down, Move, Up, Cancel };

/// The running game of the process. Every call but `configure` comes on the rendering thread.
/// The game starts when the first surface is created (and becomes the bridge's game then). A
/// surface created later on the same GL context goes on drawing; on a new context (the old one
/// was lost with everything in it) the game starts again from its title, as after a fresh
/// launch, with what is stored (settings, photos) kept.
class PhoneGame {
public:
    /// Keeps the activity's settings for the next start. Any thread; before the surface exists.
    static void configure(const PhoneGameSettings& settings);
    /// The view's GL surface exists (its context is current on this thread).
    static void surfaceCreated();
    /// The surface is `width` x `height` pixels now.
    static void surfaceChanged(int width, int height);
    /// Runs and draws one frame. False once the game has ended (the activity then finishes).
    static bool drawFrame();
    /// A finger `id` at (x, y) in the surface's pixels, y down.
    static void touch(TouchPhase phase, int id, float x, float y);
    /// The activity went to the background / came back.
    static void pause();
    static void resume();
    /// The back key: the running screen's own answer to it.
    static void backKey();
    /// The system is short of memory: textures nothing uses are let go.
    static void lowMemory();
    /// The activity is going away: the game ends and lets go of what it holds.
    static void end();
    /// True between the start of the game and its end.
    static bool isRunning();
};

} // namespace android_host
