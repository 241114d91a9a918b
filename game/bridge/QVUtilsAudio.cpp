// The bridge's own copy of the audio state: the same stored switches as VXUtils, read into
// separate caches.
#include "engine/audio/AudioPlayer.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace {

engine::AudioPlayer& player() { return engine::AudioPlayer::instance(); }

} // namespace

bool QVUtils::getIsBGMusicMute() { return s_audio.isMusicMuted(); }

void QVUtils::setIsBGMusicMute(bool mute) { s_audio.setMusicMuted(mute); }

void QVUtils::playBackgroundMusic(const char* file) {
    if (file) s_audio.startMusic(file);
}

void QVUtils::stopBackgroundMusic() { s_audio.stopMusic(); }

void QVUtils::setBackgroundMusicVolume(float volume) { s_audio.setMusicVolume(volume); }

float QVUtils::getBackgroundMusicVolume() { return player().backgroundMusicVolume(); }

// The changed flag is raised before the mute check, so a pause asked for while muted is still
// recorded. The stop goes straight to the player, and s_bgMusicIsPlaying and s_currentBGMusic keep
// their values; resumeMusic reads both to know whether and what to start again.
void QVUtils::pauseMusic() {
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) player().stopBackgroundMusic();
    player().stopAllEffects();
}

// Hands the remembered file to the player again instead of lifting a pause, since pauseMusic
// stopped it outright. With the mute on, no music marked as playing, or no file name, it does
// nothing.
void QVUtils::resumeMusic() {
    if (getIsBGMusicMute() || !s_bgMusicIsPlaying || s_currentBGMusic.empty()) return;
    player().playBackgroundMusic(s_currentBGMusic, true);
}

void QVUtils::setVolume0ToMute(bool on) { s_volume0Mute = on; }

bool QVUtils::getIsEffectMute() { return s_audio.isEffectMuted(); }

void QVUtils::setIsEffectMute(bool mute) { s_audio.setEffectMuted(mute); }

void QVUtils::addEffect(const char* key, const char* path) {
    if (!key || !path) return;
    s_audio.registerEffect(key, path);
    player().preloadEffect(path);
}

// The key string is a temporary that lives until the whole call has returned, so its c_str() stays
// valid inside the two-argument overload.
void QVUtils::addEffect(const char* path) {
    if (path) addEffect(getEffectKeyByFileName(path).c_str(), path);
}

// A negative index means the key is not registered yet. The test is on the key, not the path, so a
// second path that yields the same key is neither registered nor preloaded.
void QVUtils::addEffectOnce(const char* path) {
    if (!path) return;
    std::string key = getEffectKeyByFileName(path);
    if (getEffectIndexByKey(key.c_str()) < 0) addEffect(key.c_str(), path);
}

int QVUtils::getEffectIndexByKey(const char* key) { return s_audio.findEffect(key); }

std::string QVUtils::getEffectKeyByFileName(const char* path) { return VXUtils::getEffectKeyByFileName(path); }

unsigned QVUtils::playEffectByIndex(int index, bool loop) { return s_audio.playEffect(index, loop); }

unsigned QVUtils::playEffectForceByIndex(int index, bool loop) { return s_audio.playEffectForce(index, loop); }

unsigned QVUtils::playEffect(const char* key, bool loop) { return playEffectByIndex(getEffectIndexByKey(key), loop); }

unsigned QVUtils::playEffectForce(const char* key, bool loop) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

void QVUtils::stopEffect(unsigned id) { player().stopEffect(id); }

void QVUtils::stopAllEffect() { player().stopAllEffects(); }

// Unloads the sound from the player but leaves the key and path lists as they are, so the key
// still resolves to its index.
void QVUtils::releaseEffect(const char* path) {
    if (path) player().unloadEffect(path);
}

// The paths must be walked before the lists are emptied, as they are what the player unloads by.
// Both lists are cleared together so that no key is left pointing at an index without a path.
void QVUtils::clearEffect() {
    for (const std::string& path : s_effectVector) player().unloadEffect(path);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

} // namespace game
