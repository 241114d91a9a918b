#pragma once
// Voice lines hold the background music down while they speak.
#include <string>

namespace game {

/// Tells the voice lines from the other effects and has the engine's audio player duck the
/// music under each (about 9 dB, back up smoothly after the line; see engine::MusicDucker). The
/// player's ducking is moved on by a per-frame update on the director's scheduler, kept only
/// while the music is down or coming back. Game thread only.
class VoiceDucking {
public:
    /// True for a voice line: the voices are the sound files named by a number alone
    /// ("sound/13.mp3", and the Chinese ones found for it under "zh-cn/").
    static bool isVoiceLine(const std::string& path);
    /// Effect `id` has just been started from `path`: a voice that can be heard (the effects are
    /// not at volume 0) holds the music down while it plays.
    static void effectStarted(unsigned id, const std::string& path);
};

} // namespace game
