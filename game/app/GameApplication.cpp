#include "game/app/GameApplication.h"

#include "engine/effects/ArmatureDataCache.h"
#include "engine/scene/Director.h"
#include "game/app/LaunchScene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/QVUtils.h"
#include "game/screens/DirectHandle.h"

namespace game {

namespace {
// The start-up registration number the host expects.
constexpr unsigned kStartNumber = 588;
} // namespace

bool GameApplication::applicationDidFinishLaunching() {
    auto& director = engine::Director::instance();
    // The host has given the director the view's frame size; the rest is ours.
    MultiResolutionSupport::setMultiResolutionEnable();
    director.setAnimationInterval(1.0 / 60.0);
    director.runWithScene(LaunchScene::initScene());
    QVUtils::start("", kStartNumber);
    QVUtils::updateMoreGameData("", false, "");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::instance().pause();
    VXAudio::sound.setAllPaused(true);
    VXUtils::pauseAllEffect();
    VXUtils::pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::instance().resume();
    VXAudio::sound.setAllPaused(false);
    VXUtils::resumeAllEffect();
    VXUtils::resumeBackgroundMusic();
}

GameApplication::~GameApplication() {
    engine::ArmatureDataCache::instance().purge();
    DirectHandle::setPlayed(true);
}

} // namespace game
