#pragma once
// Assets that arrive in parts. A browser downloads the game in packs (the logo's, the title's,
// the rest): the host says which have arrived, and a screen that needs a pack waits for it.
// Everywhere else every asset is there from the start.
#include <functional>
#include <string>

namespace engine {

/// Answers whether the named pack has arrived.
using PackCheck = std::function<bool(const std::string& pack)>;

/// Set by a host whose assets arrive in parts; an empty function means every pack is there.
void setPackCheck(PackCheck check);

/// True when the pack `pack` ("title", "game") has arrived, or the host has no packs.
bool hasPackArrived(const std::string& pack);

} // namespace engine
