#pragma once
// The interface between the audio player and whatever makes the sound.
#include <string>

namespace engine {

/// Plays background music and effects for the AudioPlayer. Paths arrive resolved; effect ids are
/// chosen by the player (unique, never 0). Volumes run from 0 to 1. Implementations never throw
/// and stay quiet (after a log line) when they cannot play.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `path` as the background music, replacing any music playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// Stops the music.
    virtual void stopMusic() = 0;
    /// Pauses the music where it is.
    virtual void pauseMusic() = 0;
    /// Continues paused music.
    virtual void resumeMusic() = 0;
    /// True while music is sounding: started, neither paused nor stopped nor at its end.
    virtual bool isMusicPlaying() const = 0;
    /// Sets the music volume.
    virtual void setMusicVolume(float volume) = 0;
    /// Loads `path` so that playing it later starts at once.
    virtual void preloadMusic(const std::string& path) = 0;

    /// Starts the effect `path` under `id`.
    virtual void playEffect(unsigned id, const std::string& path, bool loop) = 0;
    /// Stops the effect `id`; nothing happens when it has ended.
    virtual void stopEffect(unsigned id) = 0;
    /// Pauses the effect `id`.
    virtual void pauseEffect(unsigned id) = 0;
    /// Continues the paused effect `id`.
    virtual void resumeEffect(unsigned id) = 0;
    /// True while the effect `id` is playing or paused: started, neither stopped nor at its end.
    virtual bool isEffectPlaying(unsigned id) const = 0;
    /// Pauses every effect.
    virtual void pauseAllEffects() = 0;
    /// Continues every paused effect.
    virtual void resumeAllEffects() = 0;
    /// Stops every effect.
    virtual void stopAllEffects() = 0;
    /// Sets the volume of every effect, playing or to come.
    virtual void setEffectsVolume(float volume) = 0;
    /// Loads the effect `path` so that playing it later starts at once.
    virtual void preloadEffect(const std::string& path) = 0;
    /// Stops the effect `path` wherever it plays and frees it.
    virtual void unloadEffect(const std::string& path) = 0;
};

} // namespace engine
