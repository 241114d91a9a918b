/*
 * Assembles a play scene around the tool bar: background, model, side menu and border are created
 * first, then handed to the tool bar, which is added last. The scene is the side menu's delegate,
 * and its home and camera call-backs only write to the log.
 */
#include "game/play/ToolTestScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/model/ModelSprite.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/MainMenu.h"

namespace game {

namespace {
constexpr int kBackgroundZ = 0;
constexpr int kModelZ = 1;
constexpr int kBorderZ = 30;
constexpr int kSideMenuZ = 88;
} // namespace

engine::Scene* ToolTestScene::createScene(int mode) {
    // A layer that fails to initialise yields a null scene, so callers must check the result.
    ToolTestScene* layer = create(mode);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

ToolTestScene* ToolTestScene::create(int mode) {
    return engine::createWith(new ToolTestScene, [mode](ToolTestScene* layer) { return layer->initWithMode(mode); });
}

bool ToolTestScene::initWithMode(int mode) {
    if (!init()) return false;
    const engine::Rect visible = engine::Director::instance().visibleRect();
    const engine::Vec2 centre{visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2};

    background_ = engine::Sprite::create("mgl_bg0.jpg");
    // An empty sprite stands in for a picture that can't be loaded, so the positioning below and
    // the tool bar still get a node.
    if (!background_) background_ = engine::Sprite::create();
    background_->setPosition(centre);
    addChild(background_, kBackgroundZ);

    model_ = ModelSprite::createBySkin(ModelSkinMedium);
    // The model is the one part whose failure abandons the scene; without a side menu or tool bar
    // it still opens.
    if (!model_) {
        engine::log("ToolTestScene: the model could not be built");
        return false;
    }
    addChild(model_, kModelZ);
    model_->refreshFoundation();

    sideMenu_ = MainMenu::createWithShowCamera(true);
    if (sideMenu_) {
        sideMenu_->setDelegate(this);
        addChild(sideMenu_, kSideMenuZ);
    }

    // Created without a picture, so it starts as an empty node centred above the model and below
    // the side menu.
    border_ = engine::Sprite::create();
    border_->setPosition(centre);
    addChild(border_, kBorderZ);

    toolsView_ = ToolsScrollView::create();
    if (toolsView_) {
        toolsView_->setupWithMode(mode);
        // Needs the four nodes made above; sideMenu_ may be null here, the others are already set.
        toolsView_->setRef(sideMenu_, model_, background_, border_);
        addChild(toolsView_, ToolsScrollView::kSceneZ);
    }
    return true;
}

void ToolTestScene::callBackForHome() { engine::log("ToolTestScene: home"); }

void ToolTestScene::callBackForCamera() { engine::log("ToolTestScene: camera"); }

} // namespace game
