#pragma once
// What a host does with its user's input and with a script's commands: the same for the desktop
// window, the headless runner and the browser page. Each host says how it goes back, to the
// background and to the foreground, takes a shot and quits; touches go to the director.
#include <functional>
#include <string>

#include "hosts/common/ScriptPlayer.h"
#include "engine/base/Geometry.h"
#include "engine/platform/PlatformEvent.h"

namespace hosts {

/// The back key: the host's own dialog takes it first (closing it), else the running scene.
void pressBackKey();

/// A host's own part of handling input.
struct HostInput {
    std::function<void()> backKey = pressBackKey;
    std::function<void()> enterBackground, enterForeground;
    std::function<void()> quit;                          ///< a script's `quit`
    std::function<void()> windowClosed;                  ///< the user closed the window (null: ignored)
    std::function<void(const std::string& name)> shot;  ///< a script's `shot NAME`
};

/// A design point (768 x 1152, y up) as a position in the frame's pixels (y down), where a
/// touch at that point lands.
engine::Vec2 designToPixels(engine::Vec2 design);

/// Script actions: touches by the first finger to the director, typing to the active edit box,
/// the rest through `input`.
ScriptActions scriptActionsFor(const HostInput& input);

/// Hands one platform event to the director, the active edit box or `input`.
void dispatchPlatformEvent(const engine::PlatformEvent& event, const HostInput& input);

} // namespace hosts
