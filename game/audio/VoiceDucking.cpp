/*
 * Lowers the music while a voice line plays, recognising such a line by its file name alone. A
 * started effect that qualifies is handed to the player, and a per-frame update then drives the
 * ducking until the player reports it over.
 */
#include "game/audio/VoiceDucking.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioPlayer.h"
#include "engine/scene/Director.h"

namespace game {

namespace {

// The scheduler's target for the ducking's per-frame update.
const char kDuckingTarget = 0;

void keepDuckingUpdated() {
    engine::Scheduler& scheduler = engine::Director::instance().scheduler();
    if (scheduler.isUpdateScheduled(&kDuckingTarget)) return;
    scheduler.scheduleUpdate(&kDuckingTarget, 0, [](float dt) {
        engine::AudioPlayer& player = engine::AudioPlayer::instance();
        player.update(dt);
        // The update removes itself here; the next voice line schedules it again.
        if (!player.isDucking()) engine::Director::instance().scheduler().unscheduleUpdate(&kDuckingTarget);
    });
}

} // namespace

bool VoiceDucking::isVoiceLine(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    // "voice/0123.mp3" gives "0123" and passes; ".mp3" gives an empty name, which all_of alone
    // would accept.
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

void VoiceDucking::effectStarted(unsigned id, const std::string& path) {
    engine::AudioPlayer& player = engine::AudioPlayer::instance();
    // Effects muted by volume still start, but must not lower the music.
    if (!isVoiceLine(path) || player.effectsVolume() <= 0.0f) return;
    player.duckMusicUnder(id);
    keepDuckingUpdated();
}

} // namespace game
