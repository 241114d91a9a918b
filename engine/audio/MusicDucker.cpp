/*
 * Keeps a list of sounding voices and moves a decibel gain towards the depth while the list is
 * non-empty, then back to 0 after the hold.
 */
#include "engine/audio/MusicDucker.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MusicDucker::duckUnder(unsigned id) {
    if (std::find(voices_.begin(), voices_.end(), id) == voices_.end()) voices_.push_back(id);
    sinceLastVoice_ = 0.0f;
}

void MusicDucker::update(float dt, const std::function<bool(unsigned)>& isPlaying) {
    // Written this way round, the test also rejects NaN.
    if (!(dt > 0.0f)) return;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](unsigned id) { return !isPlaying(id); }),
                  voices_.end());
    const float depth = std::min(0.0f, settings_.depthDb);
    if (!voices_.empty()) {
        sinceLastVoice_ = 0.0f;
        // With depth -9, attack 0.08 and dt 0.016 the step is 1.8 dB, so the bottom is reached in
        // five updates.
        const float step = settings_.attackSeconds > 0 ? -depth * dt / settings_.attackSeconds : -depth;
        gainDb_ = std::max(depth, gainDb_ - step);
        return;
    }
    sinceLastVoice_ += dt;
    if (sinceLastVoice_ < settings_.holdSeconds) return;
    const float step = settings_.releaseSeconds > 0 ? -depth * dt / settings_.releaseSeconds : -depth;
    gainDb_ = std::min(0.0f, gainDb_ + step);
}

void MusicDucker::reset() {
    voices_.clear();
    gainDb_ = 0.0f;
    sinceLastVoice_ = 0.0f;
}

// -9 dB gives about 0.355.
float MusicDucker::gain() const { return std::pow(10.0f, gainDb_ / 20.0f); }

} // namespace engine
