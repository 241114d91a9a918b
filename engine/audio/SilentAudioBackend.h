#pragma once
// An audio backend that plays nothing and remembers what it was asked to do.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The operations a SilentAudioBackend records.
enum class AudioOperation {
    PlayMusic, StopMusic, PauseMusic, ResumeMusic, SetMusicVolume, PreloadMusic,
    PlayEffect, StopEffect, PauseEffect, ResumeEffect, PauseAllEffects, ResumeAllEffects,
    StopAllEffects, SetEffectsVolume, PreloadEffect, UnloadEffect,
};

/// The name of an operation, as written in logs ("playEffect").
const char* audioOperationName(AudioOperation operation);

/// One recorded call. Fields that do not apply to the operation keep their defaults.
struct AudioCall {
    AudioOperation operation;
    std::string path;
    unsigned id = 0;
    bool loop = false;
    float volume = 0.0f;
};

/// Plays nothing and records every call, for tests and headless runs. It also keeps the state a
/// real backend would have (music playing or paused, effects playing or paused, volumes), so
/// that the game sees consistent answers.
class SilentAudioBackend : public AudioBackend {
public:
    /// Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// The recorded calls of one operation.
    std::vector<AudioCall> callsOf(AudioOperation operation) const;
    /// Forgets the recorded calls (the state stays).
    void clearCalls() { calls_.clear(); }

    /// The music last started ("" after a stop).
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    /// True while the effect was started and neither stopped nor unloaded (paused counts).
    bool isEffectActive(unsigned id) const { return effects_.count(id) != 0; }
    /// True while the effect is active and paused.
    bool isEffectPaused(unsigned id) const;
    /// Number of active effects.
    std::size_t activeEffectCount() const { return effects_.size(); }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    void preloadMusic(const std::string& path) override;
    void playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    /// Silent effects never end by themselves: an effect plays until stopped or `finishEffect`.
    bool isEffectPlaying(unsigned id) const override { return isEffectActive(id); }
    /// The effect `id` reached its end, as a real one would (for tests).
    void finishEffect(unsigned id) { effects_.erase(id); }
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    struct Effect {
        std::string path;
        bool paused = false;
    };
    void record(AudioOperation operation, std::string path = {}, unsigned id = 0, bool loop = false, float volume = 0.0f);

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<unsigned, Effect> effects_;
};

} // namespace engine
