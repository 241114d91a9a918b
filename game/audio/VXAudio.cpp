/*
 * Gives the shared controller its storage; its tick starts with the first play, not here.
 */
#include "game/audio/VXAudio.h"

namespace game::VXAudio {

VXAudioControllerT<SoundTemplate> sound;

} // namespace game::VXAudio
