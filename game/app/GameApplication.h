#pragma once
// The game's application object: launch, background and foreground.
#include "engine/app/Application.h"

namespace game {

/// Starts the game and reacts to the app leaving and re-entering the foreground.
class GameApplication : public engine::Application {
public:
    /// Design resolution and search paths, 1/60 s frames, the logo splash, registration with
    /// the host. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, marks every keyed sound paused, pauses effects and music.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop, clears the pause marks, resumes effects and music.
    void applicationWillEnterForeground() override;
    /// Drops the animation data and records copy mode as played.
    ~GameApplication() override;
};

} // namespace game
