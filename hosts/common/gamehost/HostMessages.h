#pragma once
// The wording the desktop host shows for the game's own fixed messages.
#include <string>

#include "engine/device/Device.h"

namespace hosts {

/// The text a message from the game shows in `language`: the host's own wording of one of the
/// game's known fixed messages when the language is Chinese, otherwise (any other language, or a
/// text the host does not know) the text exactly as sent.
std::string localizedMessage(const std::string& text, engine::LanguageType language);

} // namespace hosts
