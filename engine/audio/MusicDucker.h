#pragma once
// Lowers the background music while a voice speaks, and brings it back smoothly.
#include <functional>
#include <vector>

namespace engine {

/// How deep and how fast the music dips under a voice.
struct DuckingSettings {
    float depthDb = -9.0f;       ///< the music's gain while a voice speaks
    float attackSeconds = 0.08f; ///< from full level down to the depth
    float holdSeconds = 0.25f;   ///< stays down this long after the last voice ended (bridges lines)
    float releaseSeconds = 0.6f; ///< from the depth back to full level
};

/// The music's gain under the voices (plain logic, no sound): effects given to `duckUnder` hold
/// the music down while they play. The gain moves in a straight line in decibels (down over the
/// attack time, back up over the release time after the hold), so it never jumps; a new voice
/// during the release turns it back down from where it is.
class MusicDucker {
public:
    explicit MusicDucker(DuckingSettings settings = {}) : settings_(settings) {}

    /// The music stays down while effect `id` plays.
    void duckUnder(unsigned id);
    /// Advances the gain by `dt` seconds. `isPlaying(id)` tells whether a voice still sounds;
    /// ended ones are forgotten.
    void update(float dt, const std::function<bool(unsigned)>& isPlaying);
    /// Forgets every voice and puts the music back at full level at once.
    void reset();

    /// The music's gain now, in decibels (0 at full level, `depthDb` at the bottom).
    float gainDb() const { return gainDb_; }
    /// The same as a factor for the volume (1 at full level).
    float gain() const;
    /// True while a voice holds the music down or the gain is still on its way back.
    bool isActive() const { return !voices_.empty() || gainDb_ < 0.0f; }

    const DuckingSettings& settings() const { return settings_; }
    void setSettings(const DuckingSettings& settings) { settings_ = settings; }

private:
    DuckingSettings settings_;
    std::vector<unsigned> voices_;
    float gainDb_ = 0.0f;
    float sinceLastVoice_ = 0.0f;
};

} // namespace engine
