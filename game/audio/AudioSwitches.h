#pragma once
// One set of stored mute switches for music and effects, with the music and effect registry
// they govern.
#include <string>
#include <vector>

namespace game {

/// The mute state one audio façade keeps over the engine's audio player: two switches stored
/// under "isBGMusicMute" and "isEffectMute" (each read once, then cached), the volume-0 way of
/// muting that keeps sounds running silently, the current background music and a registry that
/// maps effect keys to files. Each façade owns its own instance; two instances read the same
/// stored keys but keep separate caches. Game thread only.
class AudioSwitches {
public:
    /// The id returned when nothing was played.
    static constexpr unsigned kNoEffect = static_cast<unsigned>(-1);

    /// Whether music is muted (read once from "isBGMusicMute", default 0).
    bool isMusicMuted();
    /// Stores the music switch and applies it to the music playing.
    void setMusicMuted(bool mute);
    /// Makes `file` the current music and starts it looping (silently when muted in volume-0
    /// mode; not at all when muted otherwise, so unmuting starts it).
    void startMusic(const char* file);
    /// Stops the music when one was started; the current file stays recorded.
    void stopMusic();
    /// Remembers `volume` and applies it unless music is muted in volume-0 mode.
    void setMusicVolume(float volume);

    /// Whether effects are muted (read once from "isEffectMute", default 0).
    bool isEffectMuted();
    /// Stores the effect switch and applies it.
    void setEffectMuted(bool mute);

    /// Appends `key` and `path` to the registry, with no test of the file.
    void registerEffect(const char* key, const char* path);
    /// Index of the first registration of `key`, or -1.
    int findEffect(const char* key) const;
    /// Plays registration `index`; in volume-0 mode a muted effect plays silently, otherwise
    /// a muted effect does not play.
    unsigned playEffect(int index, bool loop);
    /// Plays registration `index`, ignoring the effect switch. A voice line holds the music
    /// down while it speaks (VoiceDucking).
    unsigned playEffectForce(int index, bool loop) const;

    /// Returns every field to its value at construction.
    void reset();

    // State, public so that the owning façade can expose it.
    int musicMute = -1;                  ///< -1 not yet read, 0 off, 1 on
    int effectMute = -1;                 ///< same coding
    bool volume0Mute = true;             ///< muting sets the volume to 0
    float musicVolume = 1.0f;            ///< music volume last asked for
    bool musicChanged = true;            ///< music changed since muting last paused it
    bool musicIsPlaying = false;         ///< a music was started and not stopped
    std::string currentMusic;            ///< file of the current music
    std::vector<std::string> effectKeys; ///< keys, in registration order
    std::vector<std::string> effectPaths;///< paths, parallel to the keys
};

} // namespace game
