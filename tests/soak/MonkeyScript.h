#pragma once
// Seeded random event scripts for the desktop runner, biased towards the game's buttons.
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

/// A generated script: its text (one runner command a line) and how many input events it holds.
struct MonkeyScript {
    std::string text;
    int events = 0;
    double gameSeconds = 0; ///< the game time the script lasts
    /// The runner's frame at which each event starts (frames counted as the runner's script
    /// player spends them at 60 frames a second), so that a run the game ended early (its exit
    /// dialog) tells how many events it played.
    std::vector<long> eventFrames;
    long frames = 0; ///< the frames the whole script takes
};

/// How many events of `script` a run that drew `frames` frames played.
int eventsPlayed(const MonkeyScript& script, long frames);

/// Writes `events` random input events for the runner, the same for the same seed. Most are taps
/// on the places where the game's screens put their buttons (title, start screen, the tool bar and
/// its tables, the menus, the photo wall, the level select, the grading and other pop-ups), the
/// rest taps and drags anywhere, paint strokes over the face, page swipes, the back key and trips
/// to the background; short waits between them and now and then a long one for a screen to settle.
/// With `shotEvery` > 0 a screenshot "monkey-<n>" follows every `shotEvery` events.
MonkeyScript makeMonkeyScript(std::uint64_t seed, int events, int shotEvery = 0);

} // namespace soak
