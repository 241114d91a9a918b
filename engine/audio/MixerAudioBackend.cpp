/*
 * Turns play, pause and volume requests into SDL2_mixer calls. Requests that need sound data first
 * go through openDevice, which tries the device a single time; volumes set before that are stored
 * and applied on opening. Loaded effects and music are cached by path and owned here. Two parallel
 * tables, indexed by mixer channel, tie the caller's effect ids to channels. Their entries can
 * outlive the sound, so a lookup also asks the mixer whether the channel still plays.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Maps 0..1 to the mixer's integer range, whose maximum is 128: 0.5 gives 64, and 0.3 gives 38.4,
// rounded to 38. Values outside the range are clamped first.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The parameters must match ALSA's error handler type, because the library calls this through a
// plain function pointer.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library SDL loads prints its own error lines; the game then says
// once, in its own words, that sounds stay silent. Its handler is set on the same library SDL
// gets (a library loaded once is shared), before SDL opens it.
void quietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static bool quieted = false;
    if (quieted) return;
    // Set before the attempt, so a missing library is not looked for again.
    quieted = true;
    // The handle is not closed, which keeps the library loaded with the handler in place.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return; // no ALSA: nothing prints
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsaError);
}

} // namespace

MixerAudioBackend::~MixerAudioBackend() {
    if (device_ == DeviceState::Open) {
        // Playback stops before the chunks and music it reads are freed, and both are freed while
        // the mixer is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
    }
    // Outside the check above because the subsystem may have been started even though opening the
    // device then failed.
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::isDeviceOpen() {
    return openDevice();
}

bool MixerAudioBackend::openDevice() {
    if (device_ != DeviceState::Untried) return device_ == DeviceState::Open;
    // Assume failure until the last step, so each early return below leaves a state that later
    // calls do not retry.
    device_ = DeviceState::Failed;
    quietAlsaErrors();
    // Audio already started elsewhere in the process is used but not owned, so the destructor
    // leaves it running.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("MixerAudioBackend: no audio (%s); sounds stay silent", SDL_GetError());
            return false;
        }
        ownsAudioSubsystem_ = true;
    }
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int formats = Mix_Init(wanted);
    // A missing decoder is only logged; the formats that did load can still play.
    if ((formats & wanted) != wanted) log("MixerAudioBackend: some decoders are missing (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("MixerAudioBackend: cannot open the audio device (%s); sounds stay silent", Mix_GetError());
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Id 0 marks a channel with no effect, which works because effect ids are never 0.
    channelEffect_.assign(kChannels, 0);
    channelChunk_.assign(kChannels, nullptr);
    device_ = DeviceState::Open;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // Channel -1 means every allocated channel, so this has to follow Mix_AllocateChannels.
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    return true;
}

Mix_Chunk* MixerAudioBackend::loadChunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        // Only the log line is suppressed for a known failure; the load itself is tried again on
        // each call. The list is shared with loadMusic.
        if (std::find(failedLoads_.begin(), failedLoads_.end(), path) == failedLoads_.end()) {
            log("MixerAudioBackend: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
            failedLoads_.push_back(path);
        }
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

Mix_Music* MixerAudioBackend::loadMusic(const std::string& path) {
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        if (std::find(failedLoads_.begin(), failedLoads_.end(), path) == failedLoads_.end()) {
            log("MixerAudioBackend: cannot load music %s (%s)", path.c_str(), Mix_GetError());
            failedLoads_.push_back(path);
        }
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!openDevice()) return;
    // Halting before the load means a track that cannot be loaded leaves silence, not the previous
    // music.
    Mix_HaltMusic();
    Mix_Music* music = loadMusic(path);
    // For music the count is the number of plays, so 1 plays it once; Mix_PlayChannel below counts
    // extra repeats, so there 0 plays once.
    if (music && Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log("MixerAudioBackend: cannot play music %s (%s)", path.c_str(), Mix_GetError());
    }
}

void MixerAudioBackend::stopMusic() {
    if (device_ == DeviceState::Open) Mix_HaltMusic();
}

void MixerAudioBackend::pauseMusic() {
    if (device_ == DeviceState::Open) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (device_ == DeviceState::Open) Mix_ResumeMusic();
}

bool MixerAudioBackend::isMusicPlaying() const {
    // The mixer still reports paused music as playing, hence the separate pause check.
    return device_ == DeviceState::Open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void MixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (device_ == DeviceState::Open) Mix_VolumeMusic(mixerVolume(volume));
}

void MixerAudioBackend::preloadMusic(const std::string& path) {
    if (openDevice()) loadMusic(path);
}

int MixerAudioBackend::channelOf(unsigned id) const {
    if (device_ != DeviceState::Open) return -1;
    for (int channel = 0; channel < static_cast<int>(channelEffect_.size()); ++channel) {
        // The id stays in the table after its sound ends, so the mixer must confirm it. Paused
        // channels count as playing, which lets resumeEffect find them.
        if (channelEffect_[channel] == id && Mix_Playing(channel) != 0) return channel;
    }
    return -1;
}

void MixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    if (!openDevice()) return;
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) return; // every channel busy
    channelEffect_[channel] = id;
    channelChunk_[channel] = chunk;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }

void MixerAudioBackend::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void MixerAudioBackend::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void MixerAudioBackend::pauseAllEffects() {
    if (device_ == DeviceState::Open) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
    if (device_ == DeviceState::Open) Mix_Resume(-1);
}

void MixerAudioBackend::stopAllEffects() {
    if (device_ == DeviceState::Open) Mix_HaltChannel(-1);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (device_ == DeviceState::Open) Mix_Volume(-1, mixerVolume(volume));
}

void MixerAudioBackend::preloadEffect(const std::string& path) {
    if (openDevice()) loadChunk(path);
}

void MixerAudioBackend::unloadEffect(const std::string& path) {
    // No device check is needed: chunks are loaded only once the device is open, so the map is
    // empty before that.
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (int channel = 0; channel < static_cast<int>(channelChunk_.size()); ++channel) {
        if (channelChunk_[channel] == it->second) {
            if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
            // Both entries are cleared, ended sounds included, so no pointer to the freed chunk
            // remains to match a later one at the same address.
            channelChunk_[channel] = nullptr;
            channelEffect_[channel] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

} // namespace engine
