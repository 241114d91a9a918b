#pragma once
// The logo splash: the first scene, shown for 3 s before the scene the game lives in.
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

namespace game {

/// The logo splash layer.
class LaunchScene : public engine::Layer {
public:
    /// Seconds the logo shows before the fade.
    static constexpr float kLogoSeconds = 3.0f;
    /// Seconds of the fade through white to the next scene.
    static constexpr float kFadeSeconds = 1.0f;

    /// A new scene holding one initialised LaunchScene layer.
    static engine::Scene* initScene();
    /// Replaces the running scene with the scene the game lives in, through a fade through white.
    void showHomeScene();

    /// Places the logo, plays the launch sound unless muted, schedules the change after 3 s.
    bool init() override;
};

} // namespace game
