/*
 * Plays music and effects by name through one replaceable backend, created on first use unless one
 * was set before. Names are resolved to paths here, and the wanted volumes are kept here too, so
 * they outlive a change of backend. Music can be lowered under a chosen effect: duckMusicUnder
 * registers its id, and update must then be called regularly to move the volume and notice when
 * the effect ends.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebAudioBackend.h"
#else
#include "engine/audio/MixerAudioBackend.h"
#endif
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

float clampVolume(float volume) {
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

AudioPlayer& AudioPlayer::instance() {
    static AudioPlayer player;
    return player;
}

void AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // The old backend's effects stopped with it, so no voice holds the music down any more.
    ducker_.reset();
    // This must mirror what the backend was last told, because applyMusicVolume skips a volume
    // equal to it.
    appliedMusicVolume_ = musicVolume_;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

AudioBackend& AudioPlayer::backend() {
#ifdef __EMSCRIPTEN__
    if (!backend_) setBackend(std::make_unique<WebAudioBackend>());
#else
    if (!backend_) setBackend(std::make_unique<MixerAudioBackend>());
#endif
    return *backend_;
}

std::string AudioPlayer::resolve(const std::string& name) {
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (!path.empty()) return path;
    if (reportedMissing_.insert(name).second) log("AudioPlayer: sound file not found: %s", name.c_str());
    // The unresolved name still goes to the backend. The set limits the log to one line per name,
    // however often it is played.
    return name;
}

void AudioPlayer::playBackgroundMusic(const std::string& name, bool loop) {
    backend().playMusic(resolve(name), loop);
}

void AudioPlayer::stopBackgroundMusic() { backend().stopMusic(); }
void AudioPlayer::pauseBackgroundMusic() { backend().pauseMusic(); }
void AudioPlayer::resumeBackgroundMusic() { backend().resumeMusic(); }
bool AudioPlayer::isBackgroundMusicPlaying() { return backend().isMusicPlaying(); }

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    appliedMusicVolume_ = playingMusicVolume();
    backend().setMusicVolume(appliedMusicVolume_);
}

void AudioPlayer::applyMusicVolume() {
    const float volume = playingMusicVolume();
    if (volume == appliedMusicVolume_) return;
    appliedMusicVolume_ = volume;
    backend().setMusicVolume(volume);
}

void AudioPlayer::duckMusicUnder(unsigned id) { ducker_.duckUnder(id); }

void AudioPlayer::update(float dt) {
    if (!ducker_.isActive()) return;
    AudioBackend& sound = backend();
    ducker_.update(dt, [&sound](unsigned id) { return sound.isEffectPlaying(id); });
    // Runs even when the step above ended the ducking, so that the last volume change still
    // reaches the backend before later calls return early.
    applyMusicVolume();
}

void AudioPlayer::preloadBackgroundMusic(const std::string& name) {
    backend().preloadMusic(resolve(name));
}

unsigned AudioPlayer::playEffect(const std::string& name, bool loop) {
    // 0 and all bits set are what callers use for "nothing played"; the counter skips both.
    ++lastEffectId_;
    // Replacing the highest value with 1 also keeps the next increment from wrapping to 0. With 32
    // bits, 4294967294 is followed by 1, so ids start to repeat from there.
    if (lastEffectId_ == ~0u) lastEffectId_ = 1;
    backend().playEffect(lastEffectId_, resolve(name), loop);
    return lastEffectId_;
}

void AudioPlayer::stopEffect(unsigned id) { backend().stopEffect(id); }
void AudioPlayer::pauseEffect(unsigned id) { backend().pauseEffect(id); }
void AudioPlayer::resumeEffect(unsigned id) { backend().resumeEffect(id); }
void AudioPlayer::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioPlayer::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioPlayer::stopAllEffects() { backend().stopAllEffects(); }

void AudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend().setEffectsVolume(effectsVolume_);
}

void AudioPlayer::preloadEffect(const std::string& name) {
    backend().preloadEffect(resolve(name));
}

void AudioPlayer::unloadEffect(const std::string& name) {
    // Resolved the same way as in playEffect, so the backend is given the same path it was asked
    // to play.
    backend().unloadEffect(resolve(name));
}

} // namespace engine
