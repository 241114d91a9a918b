#pragma once
// Stands in for the title screen in the scene the game lives in, until the title screen exists.
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

namespace game {

/// A plain layer that says "Belvora". Its back key asks the host to confirm leaving the game.
class TitlePlaceholderLayer : public engine::Layer {
public:
    /// A new scene holding one initialised placeholder layer: the scene the game lives in.
    static engine::Scene* initScene();
    static TitlePlaceholderLayer* create();

    bool init() override;
    void onBackKey() override;
};

} // namespace game
