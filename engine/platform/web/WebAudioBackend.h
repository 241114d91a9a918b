#pragma once
// Music and effects through the browser's Web Audio.
#include "engine/audio/AudioBackend.h"

namespace engine {

/// Plays through one AudioContext: files are read from the game's file system and decoded by the
/// browser (MP3, Ogg, WAV), music loops seamlessly, pause keeps the place. Browsers start audio
/// only after the first touch: until then the context waits and what is asked plays from then on;
/// nothing is shown. The page's state is in `Module.belvoraAudio` (for the tests).
class WebAudioBackend : public AudioBackend {
public:
    WebAudioBackend();
    ~WebAudioBackend() override;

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
};

} // namespace engine
