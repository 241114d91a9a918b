/*
 * Passes music and effect requests on by one of two routes. Calls that depend on the mute switches
 * or on the effect registry go to the shared `s_audio`, while plain pause, stop and unload calls
 * go straight to the engine's player. The registry is a pair of parallel lists, so one index names
 * both a key and its path, and playing by key is a lookup followed by playing by index. The `s_`
 * names used here are references into `s_audio`, so both routes see the same state.
 */
#include "game/audio/VXUtils.h"

#include <algorithm>
#include <cstdarg>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace game {

namespace {

engine::AudioPlayer& player() { return engine::AudioPlayer::instance(); }

} // namespace

// --- Music ------------------------------------------------------------------------------------

bool VXUtils::getIsBGMusicMute() { return s_audio.isMusicMuted(); }

void VXUtils::setIsBGMusicMute(bool mute) { s_audio.setMusicMuted(mute); }

void VXUtils::playBackgroundMusic(const char* file, float /*volume*/) {
    // The null test must come first, because comparing a std::string with a null pointer is
    // undefined. A request for the remembered track returns here, so the track is not restarted.
    if (!file || s_currentBGMusic == file) return;
    s_audio.startMusic(file);
}

void VXUtils::stopBackgroundMusic() {
    s_audio.stopMusic();
    // Forgetting the name lets the same file be started again and leaves `resumeSound` nothing to
    // restart.
    s_currentBGMusic.clear();
}

void VXUtils::setBackgroundMusicVolume(float volume) { s_audio.setMusicVolume(volume); }

// This reads the player's volume, not the remembered `s_bgMusicVolume`; the two can differ while
// music is muted through volume 0.
float VXUtils::getBackgroundMusicVolume() { return player().backgroundMusicVolume(); }

void VXUtils::pauseBackgroundMusic() { player().pauseBackgroundMusic(); }

void VXUtils::resumeBackgroundMusic() { player().resumeBackgroundMusic(); }

void VXUtils::pauseSound() {
    s_bgMusicChanged = true;
    // The music is stopped but its name stays in `s_currentBGMusic`, which is what `resumeSound`
    // starts from. Effects stopped below are not brought back.
    if (s_bgMusicIsPlaying) player().stopBackgroundMusic();
    player().stopAllEffects();
}

void VXUtils::resumeSound() {
    // Muted music stays off only when volume-0 mode is off; in that mode the track is started even
    // while muted.
    if (getIsBGMusicMute() && !s_volume0Mute) return;
    if (s_currentBGMusic.empty()) return;
    player().playBackgroundMusic(s_currentBGMusic, true);
}

void VXUtils::setVolume0ToMute(bool on) { s_volume0Mute = on; }

// --- Effects ----------------------------------------------------------------------------------

bool VXUtils::getIsEffectMute() { return s_audio.isEffectMuted(); }

void VXUtils::setIsEffectMute(bool mute) { s_audio.setEffectMuted(mute); }

void VXUtils::addEffect(const char* key, const char* path) {
    if (!key || !path) return;
    if (!engine::FileUtils::instance().isFileExist(path)) {
        engine::log("WARNING addEffect: Not found sound file: %s", path);
        return;
    }
    s_audio.registerEffect(key, path);
}

void VXUtils::addEffect(const char* path) {
    if (!path) return;
    addEffect(getEffectKeyByFileName(path).c_str(), path);
}

void VXUtils::addEffectOnce(const char* path) {
    if (!path) return;
    std::string key = getEffectKeyByFileName(path);
    // The test is on the key, not the path: after "a/pop.mp3", a call with "b/pop.mp3" also
    // derives "pop" and registers nothing.
    if (getEffectIndexByKey(key.c_str()) >= 0) return;
    addEffect(key.c_str(), path);
}

int VXUtils::getEffectIndexByKey(const char* key) { return s_audio.findEffect(key); }

std::string VXUtils::getEffectFileNameByKey(const char* key) {
    int index = getEffectIndexByKey(key);
    return index < 0 ? std::string() : s_effectVector[static_cast<size_t>(index)];
}

std::string VXUtils::getEffectKeyByFileName(const char* path) {
    if (!path) return {};
    std::string name(path);
    size_t slash = name.find_last_of('/');
    // Folders go before the extension so that a dot in a folder name does no harm: "v1.2/pop"
    // gives "pop", where cutting at the last dot first would leave "v1".
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

unsigned VXUtils::playEffectByIndex(int index, bool loop, float /*volume*/) {
    return s_audio.playEffect(index, loop);
}

unsigned VXUtils::playEffectForceByIndex(int index, bool loop, float /*volume*/) {
    return s_audio.playEffectForce(index, loop);
}

unsigned VXUtils::playEffect(const char* key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

unsigned VXUtils::playEffectForce(const char* key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

void VXUtils::stopEffect(unsigned id) { player().stopEffect(id); }
void VXUtils::pauseEffect(unsigned id) { player().pauseEffect(id); }
void VXUtils::resumeEffect(unsigned id) { player().resumeEffect(id); }
void VXUtils::stopAllEffect() { player().stopAllEffects(); }
void VXUtils::pauseAllEffect() { player().pauseAllEffects(); }
void VXUtils::resumeAllEffect() { player().resumeAllEffects(); }

void VXUtils::releaseEffect(const char* path) {
    if (path) player().unloadEffect(path);
}

void VXUtils::releaseEffectByKey(const char* key) {
    int index = getEffectIndexByKey(key);
    if (index >= 0) player().unloadEffect(s_effectVector[static_cast<size_t>(index)]);
}

void VXUtils::clearAllEffectExcept(const std::vector<std::string>& keep) {
    // The index advances only past kept entries, since an erase moves the next entry into the
    // current place. With paths a, b, c and b kept, a goes at 0, b is then kept at 0, and c goes
    // at 1.
    for (size_t i = 0; i < s_effectVector.size();) {
        const std::string path = s_effectVector[i];
        if (std::find(keep.begin(), keep.end(), path) != keep.end()) {
            ++i;
            continue;
        }
        player().unloadEffect(path);
        // The key at the same index goes with its path: removing the first entry of the derived
        // key instead would shift the two lists apart when two folders hold the same file name.
        auto at = static_cast<std::ptrdiff_t>(i);
        s_effectKeyVector.erase(s_effectKeyVector.begin() + at);
        s_effectVector.erase(s_effectVector.begin() + at);
    }
}

void VXUtils::clearAllEffectExcept(const char* path, ...) {
    std::vector<std::string> keep;
    va_list args;
    va_start(args, path);
    // The list carries no count, so the caller must end it with a null `const char*`. A null first
    // argument gives an empty keep list, which clears every registration.
    for (const char* p = path; p; p = va_arg(args, const char*)) keep.emplace_back(p);
    va_end(args);
    clearAllEffectExcept(keep);
}

// Naming the vector type picks the vector overload; a bare `{}` would also fit the `const char*`
// parameter.
void VXUtils::clearEffect() { clearAllEffectExcept(std::vector<std::string>{}); }

void VXUtils::clearAllEffect() { clearAllEffectExcept(std::vector<std::string>{}); }

void VXUtils::resetState() { s_audio.reset(); }

} // namespace game
