#pragma once
// The game's one keyed sound controller.
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXAudioControllerT.h"

namespace game::VXAudio {

/// Plays every sound of the game by key: `VXAudio::sound.play("Common:popup")`.
extern VXAudioControllerT<SoundTemplate> sound;

} // namespace game::VXAudio
