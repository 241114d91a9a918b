#pragma once
// A scene with the model, the side menu and the tool bar, laid out as the play scene lays them
// out, for trying the tools and their gestures on their own (the runner's "tools" scene).
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/screens/MainMenuDelegate.h"

namespace game {

class MainMenu;
class ModelSprite;
class ToolsScrollView;

/// The background "mgl_bg0.jpg" (z 0), the model (z 1), an empty border sprite (z 30), the tool
/// bar (z 66) and the side menu with its camera button (z 88). Home and camera only log: there
/// is no screen to go back to and no share pop-up here.
class ToolTestScene : public engine::Layer, public MainMenuDelegate {
public:
    /// A scene holding a new test layer set up in `mode` (negative: free mode, m >= 0: the tool
    /// pages of copy-mode level index m), or null when it cannot be built.
    static engine::Scene* createScene(int mode = -1);
    /// A new, autoreleased layer, or null.
    static ToolTestScene* create(int mode = -1);
    virtual bool initWithMode(int mode);

    void callBackForHome() override;
    void callBackForCamera() override;

    ModelSprite* model() const { return model_; }
    MainMenu* sideMenu() const { return sideMenu_; }
    ToolsScrollView* toolsView() const { return toolsView_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* border() const { return border_; }

protected:
    ToolTestScene() = default;

private:
    ModelSprite* model_ = nullptr; // children of this layer
    MainMenu* sideMenu_ = nullptr;
    ToolsScrollView* toolsView_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* border_ = nullptr;
};

} // namespace game
