#pragma once
// The logo splash: the first scene, shown for 3 s before the scene the game lives in.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

namespace game {

class HomePageScene;

/// The logo splash layer.
class LaunchScene : public engine::Layer {
public:
    /// Seconds the logo shows before the fade.
    static constexpr float kLogoSeconds = 3.0f;
    /// Seconds of the fade through white to the next scene.
    static constexpr float kFadeSeconds = 1.0f;
    /// The asset pack the title needs (engine/files/AssetPacks.h), and how often the logo looks
    /// again while it is on its way.
    static constexpr const char* kTitlePack = "title";
    static constexpr float kPackWaitSeconds = 0.1f;
    /// Seconds before the fade from which the title screen is built ahead, a part a frame.
    static constexpr float kBuildAheadSeconds = 1.0f;

    /// A new scene holding one initialised LaunchScene layer.
    static engine::Scene* initScene();
    /// Replaces the running scene with the scene the game lives in, through a fade through white.
    void showHomeScene();

    /// Places the logo, plays the launch sound unless muted, schedules the change after 3 s
    /// and the title's build ahead of it.
    bool init() override;

    /// The title screen being built ahead (null once shown).
    HomePageScene* titleAhead() const { return title_.get(); }

private:
    void buildTitleAhead();

    engine::RefPtr<HomePageScene> title_;
};

} // namespace game
