#pragma once
// The play record: which modes the player has entered and which first-play tip was shown last.

namespace game {

/// Static operations over three stored settings, written and flushed at once:
/// "DirectHandle_tip_idx" (the tip shown last: 0 copy button, 1 free button, 2 a photo frame),
/// "DirectHandle_isPlayedCopyMode" and "DirectHandle_isPlayedFreeMode" (a play scene of that mode
/// has been built at least once).
class DirectHandle {
public:
    static constexpr const char* kTipIdxKey = "DirectHandle_tip_idx";
    static constexpr const char* kPlayedCopyModeKey = "DirectHandle_isPlayedCopyMode";
    static constexpr const char* kPlayedFreeModeKey = "DirectHandle_isPlayedFreeMode";
    /// Number of tips: copy button, free button, photo frame.
    static constexpr int kTipCount = 3;

    /// True when the mode (copy mode when `copyMode`, else free mode) has been played.
    static bool isPlayed(bool copyMode);
    /// Records the mode as played. Nothing ever records a mode as not played.
    static void setPlayed(bool copyMode);
    /// The tip shown last, 0 to 2 (0 when none is stored, or with a log line when the stored
    /// value is out of range).
    static int getDirectIdx();
    /// Stores and returns the tip to show for the wish `n`: 0 until copy mode has been played,
    /// then 1 until free mode has been played too, then `n` modulo 3 (always 0 to 2).
    static int setDirectIdx(int n);
};

} // namespace game
