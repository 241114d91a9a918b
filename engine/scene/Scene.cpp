/*
 * The constructor reads the director's design size once, so a scene takes the size in force when
 * built.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().designSize());
}

Scene* Scene::create() {
    return createWith(new Scene, [](Scene* scene) { return scene->init(); });
}

} // namespace engine
