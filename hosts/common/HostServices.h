#pragma once
// The hook through which the desktop host's services (toasts, dialogs, the bridge's requests)
// live in the runner's main loop.

namespace hosts {

/// Services the host provides beside the game. The runner calls them from its main loop.
class HostServices {
public:
    virtual ~HostServices() = default;
    /// Once a frame, before the game's frame; `dt` in seconds.
    virtual void update(float dt) { (void)dt; }
    /// The back key was pressed. Return true when the host used it (closing its own dialog,
    /// say); otherwise the game hears it.
    virtual bool onBack() { return false; }
};

/// Installs the host services (not owned; null removes them). With none, nothing happens.
void setHostServices(HostServices* services);
/// The installed host services, or null.
HostServices* hostServices();

} // namespace hosts
