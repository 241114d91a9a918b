/*
 * Hands the host a new GameApplication, owned by the caller.
 */
#include "game/app/GameEntry.h"

#include "game/app/GameApplication.h"

namespace game {

std::unique_ptr<engine::Application> createGameApplication() { return std::make_unique<GameApplication>(); }

} // namespace game
