#pragma once
// The audio backend that makes sound, on SDL2_mixer.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

/// Plays through SDL2_mixer: music (MP3, OGG, WAV) streamed, effects (WAV, OGG, MP3) loaded
/// whole and kept until unloaded. The audio device is opened on the first call that needs it; if
/// it cannot be opened, one log line says why and the backend stays silent from then on.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;
    ~MixerAudioBackend() override;

    /// True once the device is open (opens it now if that was not tried yet).
    bool isDeviceOpen();

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void preloadMusic(const std::string& path) override;
    void playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    bool openDevice();
    Mix_Chunk* loadChunk(const std::string& path);
    Mix_Music* loadMusic(const std::string& path);
    // The channel now playing effect `id`, or -1 when it has ended or was replaced.
    int channelOf(unsigned id) const;

    enum class DeviceState { Untried, Open, Failed };
    DeviceState device_ = DeviceState::Untried;
    bool ownsAudioSubsystem_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::vector<unsigned> channelEffect_; // effect id last started on each channel
    std::vector<Mix_Chunk*> channelChunk_;
    std::vector<std::string> failedLoads_;
};

} // namespace engine
