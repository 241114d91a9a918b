/*
 * Builds a scene with a pale pink backdrop and a title label, and sends the back key to the exit
 * confirmation. The scene gets its layer from create, which hands init to createWith.
 */
#include "game/app/TitlePlaceholderLayer.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/bridge/JNICommon.h"

namespace game {

engine::Scene* TitlePlaceholderLayer::initScene() {
    engine::Scene* scene = engine::Scene::create();
    // Without a layer the scene is still returned, just empty.
    if (TitlePlaceholderLayer* layer = create()) scene->addChild(layer);
    return scene;
}

TitlePlaceholderLayer* TitlePlaceholderLayer::create() {
    return engine::createWith(new TitlePlaceholderLayer, [](TitlePlaceholderLayer* l) { return l->init(); });
}

bool TitlePlaceholderLayer::init() {
    auto& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    if (auto* background = engine::LayerColor::create({255, 228, 240, 255})) addChild(background, -1);
    if (engine::Label* title = engine::Label::create("Belvora", "ec.ttf", 96)) {
        title->setColor({214, 76, 150});
        // The visible area need not begin at (0, 0), so its origin is added. With origin 0 and
        // height 1152, y is 691.2.
        title->setPosition(origin.x + visible.width / 2, origin.y + visible.height * 0.6f);
        addChild(title);
    }
    setBackKeyEnabled(true);
    return true;
}

void TitlePlaceholderLayer::onBackKey() { JNICommon::exitAppConfirm(); }

} // namespace game
