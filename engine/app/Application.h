#pragma once
// The application object a game derives from; the host creates it and calls it at the moments below.

namespace engine {

/// The game's application object. The host creates it once the graphics context exists and calls
/// it on the game thread.
class Application {
public:
    virtual ~Application() = default;

    /// Called once after the view exists; returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// Called when the app goes to the background (minimised, phone call, home button).
    virtual void applicationDidEnterBackground() = 0;
    /// Called when the app comes back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
