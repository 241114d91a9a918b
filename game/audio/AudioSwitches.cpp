/*
 * Keeps the two mute switches in step with the settings store and the engine player. Setters write
 * through a cached value and touch the player only when that value changes, while starting music
 * or an effect checks the switch first. Music state outlives a mute, so unmuting can restore the
 * volume, resume the paused track or start one chosen meanwhile. Effects go through a registry
 * index, and each one started is reported to VoiceDucking.
 */
#include "game/audio/AudioSwitches.h"

#include <algorithm>

#include "engine/audio/AudioPlayer.h"
#include "engine/data/SettingsStore.h"
#include "game/audio/VoiceDucking.h"

namespace game {

namespace {

engine::AudioPlayer& player() { return engine::AudioPlayer::instance(); }

bool readSwitch(int& cache, const char* key) {
    // Only a stored 1 counts as on; a stored 2 reads as off.
    if (cache == -1) cache = engine::SettingsStore::instance().getInteger(key, 0) == 1 ? 1 : 0;
    return cache == 1;
}

// Stores the switch; false when it already had that value.
bool storeSwitch(int& cache, const char* key, bool on) {
    int value = on ? 1 : 0;
    // An unread cache holds -1, which matches neither 0 nor 1, so a first set before any read is
    // stored and applied.
    if (cache == value) return false;
    cache = value;
    engine::SettingsStore::instance().setInteger(key, value);
    return true;
}

} // namespace

bool AudioSwitches::isMusicMuted() { return readSwitch(musicMute, "isBGMusicMute"); }

void AudioSwitches::setMusicMuted(bool mute) {
    if (!storeSwitch(musicMute, "isBGMusicMute", mute)) return;
    if (!musicIsPlaying) return;
    if (mute) {
        if (volume0Mute) player().setBackgroundMusicVolume(0.0f);
        else player().pauseBackgroundMusic();
        // Tells unmuting that the player still holds this track; startMusic sets it back to true,
        // so a file chosen while muted is played rather than the old one resumed.
        musicChanged = false;
        return;
    }
    if (volume0Mute) player().setBackgroundMusicVolume(musicVolume);
    else if (!musicChanged) player().resumeBackgroundMusic();
    else player().playBackgroundMusic(currentMusic, true);
}

void AudioSwitches::startMusic(const char* file) {
    currentMusic = file;
    musicChanged = true;
    musicIsPlaying = true;
    if (isMusicMuted()) {
        if (!volume0Mute) return; // unmuting starts it
        player().setBackgroundMusicVolume(0.0f);
    }
    player().playBackgroundMusic(currentMusic, true);
}

void AudioSwitches::stopMusic() {
    // Stopped also when paused (the app in the background), so nothing can resume it later.
    if (musicIsPlaying) player().stopBackgroundMusic();
    musicIsPlaying = false;
}

void AudioSwitches::setMusicVolume(float volume) {
    musicVolume = volume;
    if (volume0Mute && isMusicMuted()) return; // applied on unmuting
    player().setBackgroundMusicVolume(volume);
}

bool AudioSwitches::isEffectMuted() { return readSwitch(effectMute, "isEffectMute"); }

void AudioSwitches::setEffectMuted(bool mute) {
    if (!storeSwitch(effectMute, "isEffectMute", mute)) return;
    if (mute) {
        if (volume0Mute) player().setEffectsVolume(0.0f);
        else player().pauseAllEffects();
    } else {
        if (volume0Mute) player().setEffectsVolume(1.0f);
        else player().resumeAllEffects();
    }
}

void AudioSwitches::registerEffect(const char* key, const char* path) {
    // Both lists grow together, so an index from findEffect fits either; a repeated key is
    // appended too, but lookup keeps finding the first.
    effectKeys.emplace_back(key);
    effectPaths.emplace_back(path);
}

int AudioSwitches::findEffect(const char* key) const {
    if (!key) return -1;
    auto it = std::find(effectKeys.begin(), effectKeys.end(), key);
    return it == effectKeys.end() ? -1 : static_cast<int>(it - effectKeys.begin());
}

unsigned AudioSwitches::playEffect(int index, bool loop) {
    if (isEffectMuted()) {
        if (!volume0Mute) return kNoEffect;
        // A mute read from the settings has not passed through setEffectMuted, so the volume is
        // set here.
        player().setEffectsVolume(0.0f); // plays silently
    }
    return playEffectForce(index, loop);
}

unsigned AudioSwitches::playEffectForce(int index, bool loop) const {
    // Also turns findEffect's -1 into kNoEffect.
    if (index < 0 || index >= static_cast<int>(effectPaths.size())) return kNoEffect;
    const std::string& path = effectPaths[static_cast<size_t>(index)];
    const unsigned id = player().playEffect(path, loop);
    VoiceDucking::effectStarted(id, path);
    return id;
}

// Assigns in place, so references to the fields, such as those in VXUtils, stay valid.
void AudioSwitches::reset() { *this = AudioSwitches(); }

} // namespace game
