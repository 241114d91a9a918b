// The bridge's own copy of the audio state: the same stored switches as VXUtils, read into
// separate caches.
#include <algorithm>

#include "engine/audio/AudioPlayer.h"
#include "engine/data/SettingsStore.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace {

engine::AudioPlayer& player() { return engine::AudioPlayer::instance(); }

bool readSwitch(int& cache, const char* key) {
    if (cache == -1) cache = engine::SettingsStore::instance().getInteger(key, 0) == 1 ? 1 : 0;
    return cache == 1;
}

bool storeSwitch(int& cache, const char* key, bool on) {
    int value = on ? 1 : 0;
    if (cache == value) return false;
    cache = value;
    engine::SettingsStore::instance().setInteger(key, value);
    return true;
}

} // namespace

bool QVUtils::getIsBGMusicMute() { return readSwitch(s_bgMusicMute, "isBGMusicMute"); }

void QVUtils::setIsBGMusicMute(bool mute) {
    if (!storeSwitch(s_bgMusicMute, "isBGMusicMute", mute)) return;
    if (!s_bgMusicIsPlaying) return;
    if (mute) {
        if (s_volume0Mute) player().setBackgroundMusicVolume(0.0f);
        else player().pauseBackgroundMusic();
        s_bgMusicChanged = false;
        return;
    }
    if (s_volume0Mute) player().setBackgroundMusicVolume(s_bgMusicVolume);
    else if (!s_bgMusicChanged) player().resumeBackgroundMusic();
    else player().playBackgroundMusic(s_currentBGMusic, true);
}

void QVUtils::playBackgroundMusic(const char* file) {
    if (!file) return;
    s_currentBGMusic = file;
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        if (!s_volume0Mute) return;
        player().setBackgroundMusicVolume(0.0f);
    }
    player().playBackgroundMusic(s_currentBGMusic, true);
}

void QVUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) player().stopBackgroundMusic();
    s_bgMusicIsPlaying = false;
}

void QVUtils::setBackgroundMusicVolume(float volume) {
    s_bgMusicVolume = volume;
    if (s_volume0Mute && getIsBGMusicMute()) return;
    player().setBackgroundMusicVolume(volume);
}

float QVUtils::getBackgroundMusicVolume() { return player().backgroundMusicVolume(); }

void QVUtils::pauseMusic() {
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) player().stopBackgroundMusic();
    player().stopAllEffects();
}

void QVUtils::resumeMusic() {
    if (getIsBGMusicMute() || !s_bgMusicIsPlaying || s_currentBGMusic.empty()) return;
    player().playBackgroundMusic(s_currentBGMusic, true);
}

void QVUtils::setVolume0ToMute(bool on) { s_volume0Mute = on; }

bool QVUtils::getIsEffectMute() { return readSwitch(s_effectMute, "isEffectMute"); }

void QVUtils::setIsEffectMute(bool mute) {
    if (!storeSwitch(s_effectMute, "isEffectMute", mute)) return;
    if (mute) {
        if (s_volume0Mute) player().setEffectsVolume(0.0f);
        else player().pauseAllEffects();
    } else {
        if (s_volume0Mute) player().setEffectsVolume(1.0f);
        else player().resumeAllEffects();
    }
}

void QVUtils::addEffect(const char* key, const char* path) {
    if (!key || !path) return;
    s_effectKeyVector.emplace_back(key);
    s_effectVector.emplace_back(path);
    player().preloadEffect(path);
}

void QVUtils::addEffect(const char* path) {
    if (path) addEffect(getEffectKeyByFileName(path).c_str(), path);
}

void QVUtils::addEffectOnce(const char* path) {
    if (!path) return;
    std::string key = getEffectKeyByFileName(path);
    if (getEffectIndexByKey(key.c_str()) < 0) addEffect(key.c_str(), path);
}

int QVUtils::getEffectIndexByKey(const char* key) {
    if (!key) return -1;
    auto it = std::find(s_effectKeyVector.begin(), s_effectKeyVector.end(), key);
    return it == s_effectKeyVector.end() ? -1 : static_cast<int>(it - s_effectKeyVector.begin());
}

std::string QVUtils::getEffectKeyByFileName(const char* path) { return VXUtils::getEffectKeyByFileName(path); }

unsigned QVUtils::playRegistered(int index, bool loop) {
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return VXUtils::kNoEffect;
    return player().playEffect(s_effectVector[static_cast<size_t>(index)], loop);
}

unsigned QVUtils::playEffectByIndex(int index, bool loop) {
    if (getIsEffectMute()) {
        if (!s_volume0Mute) return VXUtils::kNoEffect;
        player().setEffectsVolume(0.0f);
    }
    return playRegistered(index, loop);
}

unsigned QVUtils::playEffectForceByIndex(int index, bool loop) { return playRegistered(index, loop); }

unsigned QVUtils::playEffect(const char* key, bool loop) { return playEffectByIndex(getEffectIndexByKey(key), loop); }

unsigned QVUtils::playEffectForce(const char* key, bool loop) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

void QVUtils::stopEffect(unsigned id) { player().stopEffect(id); }

void QVUtils::stopAllEffect() { player().stopAllEffects(); }

void QVUtils::releaseEffect(const char* path) {
    if (path) player().unloadEffect(path);
}

void QVUtils::clearEffect() {
    for (const std::string& path : s_effectVector) player().unloadEffect(path);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

} // namespace game
