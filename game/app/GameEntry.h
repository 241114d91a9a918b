#pragma once
// The one function through which a host creates the game.
#include <memory>

#include "engine/app/Application.h"

namespace game {

/// Creates the game's application object, or returns null when this build holds no game (the host
/// then shows its demo scene).
std::unique_ptr<engine::Application> createGameApplication();

} // namespace game
