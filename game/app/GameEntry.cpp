#include "game/app/GameEntry.h"

namespace game {

// The application object is not written yet; the desktop host falls back to its demo scene.
std::unique_ptr<engine::Application> createGameApplication() { return nullptr; }

} // namespace game
