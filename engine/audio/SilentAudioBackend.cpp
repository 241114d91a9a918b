/*
 * Stands in for a real backend by logging each call in calls_ and updating a small model of music,
 * effects and volumes. Each operation is recorded even when it changes nothing, such as stopping
 * an unknown effect. Since no sound runs, nothing ends by itself: music and effects stay active
 * until a call stops, replaces or unloads them, even when started without looping.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

const char* audioOperationName(AudioOperation operation) {
    switch (operation) {
    case AudioOperation::PlayMusic: return "playMusic";
    case AudioOperation::StopMusic: return "stopMusic";
    case AudioOperation::PauseMusic: return "pauseMusic";
    case AudioOperation::ResumeMusic: return "resumeMusic";
    case AudioOperation::SetMusicVolume: return "setMusicVolume";
    case AudioOperation::PreloadMusic: return "preloadMusic";
    case AudioOperation::PlayEffect: return "playEffect";
    case AudioOperation::StopEffect: return "stopEffect";
    case AudioOperation::PauseEffect: return "pauseEffect";
    case AudioOperation::ResumeEffect: return "resumeEffect";
    case AudioOperation::PauseAllEffects: return "pauseAllEffects";
    case AudioOperation::ResumeAllEffects: return "resumeAllEffects";
    case AudioOperation::StopAllEffects: return "stopAllEffects";
    case AudioOperation::SetEffectsVolume: return "setEffectsVolume";
    case AudioOperation::PreloadEffect: return "preloadEffect";
    case AudioOperation::UnloadEffect: return "unloadEffect";
    }
    // Reached just for a value outside the enumerators, for example one made by a cast.
    return "?";
}

void SilentAudioBackend::record(AudioOperation operation, std::string path, unsigned id, bool loop, float volume) {
    calls_.push_back(AudioCall{operation, std::move(path), id, loop, volume});
}

std::vector<AudioCall> SilentAudioBackend::callsOf(AudioOperation operation) const {
    std::vector<AudioCall> matching;
    for (const AudioCall& call : calls_) {
        // Calls are copied, so the result stays valid after clearCalls() or further recording.
        if (call.operation == operation) matching.push_back(call);
    }
    return matching;
}

bool SilentAudioBackend::isEffectPaused(unsigned id) const {
    auto it = effects_.find(id);
    // An unknown or stopped id counts as not paused.
    return it != effects_.end() && it->second.paused;
}

void SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    // A play call is recorded with the volume in force at that moment, so a test can check it
    // without looking for the earlier volume call.
    record(AudioOperation::PlayMusic, path, 0, loop, musicVolume_);
    music_ = path;
    musicPaused_ = false;
}

void SilentAudioBackend::stopMusic() {
    // Recorded before the clear so that the call names the music being stopped; the path is empty
    // when none was playing.
    record(AudioOperation::StopMusic, music_);
    music_.clear();
    musicPaused_ = false;
}

void SilentAudioBackend::pauseMusic() {
    record(AudioOperation::PauseMusic, music_);
    // Without music the flag stays false, so isMusicPaused() is true just while there is music to
    // resume.
    if (!music_.empty()) musicPaused_ = true;
}

void SilentAudioBackend::resumeMusic() {
    record(AudioOperation::ResumeMusic, music_);
    musicPaused_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record(AudioOperation::SetMusicVolume, {}, 0, false, volume);
    musicVolume_ = volume;
}

void SilentAudioBackend::preloadMusic(const std::string& path) {
    record(AudioOperation::PreloadMusic, path);
}

void SilentAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    record(AudioOperation::PlayEffect, path, id, loop, effectsVolume_);
    // Starting under an id already in use replaces that effect and leaves it unpaused.
    effects_[id] = Effect{path, false};
}

void SilentAudioBackend::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    // The path is looked up before the erase, so the record names the stopped effect. An unknown
    // id is still recorded, with an empty path.
    record(AudioOperation::StopEffect, it != effects_.end() ? it->second.path : std::string(), id);
    if (it != effects_.end()) effects_.erase(it);
}

void SilentAudioBackend::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    record(AudioOperation::PauseEffect, it != effects_.end() ? it->second.path : std::string(), id);
    if (it != effects_.end()) it->second.paused = true;
}

void SilentAudioBackend::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    record(AudioOperation::ResumeEffect, it != effects_.end() ? it->second.path : std::string(), id);
    if (it != effects_.end()) it->second.paused = false;
}

void SilentAudioBackend::pauseAllEffects() {
    record(AudioOperation::PauseAllEffects);
    // Affects just the effects active now; one started afterwards begins unpaused.
    for (auto& [id, effect] : effects_) effect.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    record(AudioOperation::ResumeAllEffects);
    // Also continues effects that were paused one by one through pauseEffect.
    for (auto& [id, effect] : effects_) effect.paused = false;
}

void SilentAudioBackend::stopAllEffects() {
    record(AudioOperation::StopAllEffects);
    effects_.clear();
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    record(AudioOperation::SetEffectsVolume, {}, 0, false, volume);
    // Effects hold no volume of their own, so this one value serves those already active and those
    // started later.
    effectsVolume_ = volume;
}

void SilentAudioBackend::preloadEffect(const std::string& path) {
    record(AudioOperation::PreloadEffect, path);
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
    record(AudioOperation::UnloadEffect, path);
    // Several ids may play the same path, and all of them go. The path must equal the one given to
    // playEffect exactly.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.path == path; });
}

} // namespace engine
