#pragma once
// A plain stand-in for the title screen. The game no longer shows it (the title screen is
// HomePageScene); it stays only while older tests still look for it.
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
