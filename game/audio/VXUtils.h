#pragma once
// Background music and sound effects for the game's screens, with the stored mute switches.
#include <string>
#include <vector>

#include "game/audio/AudioSwitches.h"

namespace game {

/// A static façade over the engine's audio player. It adds two stored mute switches (music,
/// effects), a volume-0 way of muting that keeps sounds running silently, a remembered current
/// background music, and a registry that maps short effect keys (a file's base name) to files.
/// Game thread only. Effect ids are the engine's ids; `kNoEffect` (all bits set) means nothing
/// was played.
class VXUtils {
public:
    /// The id returned when nothing was played.
    static constexpr unsigned kNoEffect = AudioSwitches::kNoEffect;

    // --- Music -----------------------------------------------------------------------------

    /// Whether background music is muted (read once from "isBGMusicMute", default 0).
    static bool getIsBGMusicMute();
    /// Stores the music switch and applies it to the music playing.
    static void setIsBGMusicMute(bool mute);
    /// Starts `file` looping unless it is the current music already. `volume` is accepted, unused.
    static void playBackgroundMusic(const char* file, float volume = 1.0f);
    /// Stops the music and forgets it.
    static void stopBackgroundMusic();
    /// Remembers `volume` and applies it unless music is muted in volume-0 mode.
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    /// Direct pause and resume of the music, with no mute test (app background and return).
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    /// Stops music and effects; `resumeSound` starts the current music again.
    static void pauseSound();
    static void resumeSound();
    /// Volume-0 mode (on by default): muting sets the volume to 0 instead of pausing.
    static void setVolume0ToMute(bool on);

    // --- Effects ---------------------------------------------------------------------------

    /// Whether effects are muted (read once from "isEffectMute", default 0).
    static bool getIsEffectMute();
    /// Stores the effect switch and applies it.
    static void setIsEffectMute(bool mute);

    /// Registers `path` under `key` when the file exists; otherwise logs and registers nothing.
    static void addEffect(const char* key, const char* path);
    /// Registers `path` under the key derived from its file name (also when the key is taken).
    static void addEffect(const char* path);
    /// Registers `path` only when its derived key is not registered yet.
    static void addEffectOnce(const char* path);
    /// Index of the first registration of `key`, or -1.
    static int getEffectIndexByKey(const char* key);
    /// The path registered first under `key`, or "".
    static std::string getEffectFileNameByKey(const char* key);
    /// The effect key of a path: the file name without folders and without its last extension.
    static std::string getEffectKeyByFileName(const char* path);

    /// Plays the effect registered under `key`; in volume-0 mode a muted effect plays silently.
    static unsigned playEffect(const char* key, bool loop = false, float volume = 1.0f);
    /// Plays the effect registered under `key`, ignoring the effect switch.
    static unsigned playEffectForce(const char* key, bool loop = false, float volume = 1.0f);
    static unsigned playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
    static unsigned playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);

    static void stopEffect(unsigned id);
    static void pauseEffect(unsigned id);
    static void resumeEffect(unsigned id);
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();

    /// Unloads `path` from the engine.
    static void releaseEffect(const char* path);
    /// Unloads the file registered under `key`; the registration stays.
    static void releaseEffectByKey(const char* key);
    /// Unloads and unregisters every registered path that is not in `keep`.
    static void clearAllEffectExcept(const std::vector<std::string>& keep);
    /// The same with a list of paths that ends at the first null.
    static void clearAllEffectExcept(const char* path, ...);
    /// Unloads and unregisters every registered path.
    static void clearEffect();
    static void clearAllEffect();

    /// Returns every static to its value at load (a host restart, tests).
    static void resetState();

    /// The process-wide mute state and effect registry, at its values at load.
    static inline AudioSwitches s_audio;
    // Names of the state's parts, kept for the code and tests that read them.
    static inline int& s_bgMusicMute = s_audio.musicMute;
    static inline int& s_effectMute = s_audio.effectMute;
    static inline bool& s_volume0Mute = s_audio.volume0Mute;
    static inline float& s_bgMusicVolume = s_audio.musicVolume;
    static inline bool& s_bgMusicChanged = s_audio.musicChanged;
    static inline bool& s_bgMusicIsPlaying = s_audio.musicIsPlaying;
    static inline std::string& s_currentBGMusic = s_audio.currentMusic;
    static inline std::vector<std::string>& s_effectKeyVector = s_audio.effectKeys;
    static inline std::vector<std::string>& s_effectVector = s_audio.effectPaths;
};

} // namespace game
