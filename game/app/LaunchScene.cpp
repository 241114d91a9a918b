#include "game/app/LaunchScene.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/files/AssetPacks.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXUtils.h"
#include "game/screens/HomePageScene.h"

namespace game {

engine::Scene* LaunchScene::initScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createWith(new LaunchScene, [](LaunchScene* l) { return l->init(); });
    if (layer) scene->addChild(layer);
    return scene;
}

bool LaunchScene::init() {
    auto& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    if (engine::Sprite* logo = engine::Sprite::create("ls_logo.jpg")) {
        logo->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        MultiResolutionSupport::coverVisibleArea(logo);
        addChild(logo);
    }
    // Played directly, not by key: the keyed controller is not needed before the first screen.
    if (!VXUtils::getIsBGMusicMute() && !VXUtils::getIsEffectMute())
        engine::AudioPlayer::instance().playEffect("sound/launch.mp3", false);
    LoadingLayer::prefetchCurtain(); // decoded while the logo shows
    title_ = engine::autoreleased(new HomePageScene);
    schedule("buildTitleAhead", [this](float) { buildTitleAhead(); }, 0, engine::Scheduler::kRepeatForever,
             kLogoSeconds - kBuildAheadSeconds);
    scheduleOnce("showHomeScene", [this](float) { showHomeScene(); }, kLogoSeconds);
    return true;
}

void LaunchScene::buildTitleAhead() {
    // In a browser the title's pictures may still be on their way: nothing is asked for early.
    if (!title_ || !engine::hasPackArrived(kTitlePack)) return;
    if (!title_->buildAhead()) unschedule("buildTitleAhead");
}

void LaunchScene::showHomeScene() {
    // In a browser the title's pictures may still be on their way: the logo stays until they come.
    if (!engine::hasPackArrived(kTitlePack)) {
        scheduleOnce("showHomeScene", [this](float) { showHomeScene(); }, kPackWaitSeconds);
        return;
    }
    unschedule("buildTitleAhead");
    engine::Scene* home = HomePageScene::initScene(title_ ? title_.get() : engine::autoreleased(new HomePageScene));
    title_.reset();
    engine::Director::instance().replaceScene(
        engine::TransitionFade::create(kFadeSeconds, home, engine::Color3B{255, 255, 255}));
}

} // namespace game
