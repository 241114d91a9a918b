#pragma once
// The engine's simple audio player: one background music and any number of effects.
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MusicDucker.h"

namespace engine {

/// Plays background music and sound effects. Names are resolved through FileUtils (bare names
/// along the search paths); a name that cannot be found is logged once and handed on as given,
/// so the backend stays quiet for it. Effect ids are unique for the life of the process and never
/// 0. Volumes are clamped to 0..1. The sound comes from a backend: SDL2_mixer unless the host or a
/// test sets another (SilentAudioBackend for headless runs).
class AudioPlayer {
public:
    /// The one instance.
    static AudioPlayer& instance();

    /// Replaces the backend (null means a new silent one); the current volumes carry over. Music
    /// and effects of the old backend stop with it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use (a MixerAudioBackend is made on first use when none was set).
    AudioBackend& backend();

    /// Starts `name` as the background music, replacing the current one.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True while the music sounds (not paused, not stopped, not at its end).
    bool isBackgroundMusicPlaying();
    /// The music volume asked for; the backend plays it times the ducking gain.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    /// The volume the music sounds at now: the one asked for, lowered under a voice.
    float playingMusicVolume() const { return musicVolume_ * ducker_.gain(); }
    void preloadBackgroundMusic(const std::string& name);

    /// Starts the effect `name` and returns its id (never 0).
    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& name);
    /// Stops the effect `name` wherever it plays and frees it.
    void unloadEffect(const std::string& name);
    /// True while effect `id` plays (or is paused).
    bool isEffectPlaying(unsigned id) { return backend().isEffectPlaying(id); }

    /// Holds the music down (see DuckingSettings) while effect `id` plays: a voice line.
    void duckMusicUnder(unsigned id);
    /// Moves the ducking gain on by `dt` seconds; call it every frame while `isDucking()`.
    void update(float dt);
    /// True while the music is held down or on its way back up.
    bool isDucking() const { return ducker_.isActive(); }
    const MusicDucker& ducker() const { return ducker_; }
    void setDuckingSettings(const DuckingSettings& settings) { ducker_.setSettings(settings); }

private:
    AudioPlayer() = default;
    std::string resolve(const std::string& name);
    void applyMusicVolume();

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    float appliedMusicVolume_ = -1.0f; // what the backend was last given
    MusicDucker ducker_;
    unsigned lastEffectId_ = 0;
    std::set<std::string> reportedMissing_;
};

} // namespace engine
