#include "game/app/GameApplication.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileUtils.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "game/app/LaunchScene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "game/photos/PictureLayerTestScene.h"
#include "game/play/GameRandom.h"
#include "game/play/MainGameLayer.h"
#include "game/play/ToolTestScene.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {
// The start-up registration number the host expects.
constexpr unsigned kStartNumber = 588;
// The first scene: the logo, or for automation a named screen reached the way a player reaches
// it ("play": free mode through the curtain; "tools": the tool bar on its own test scene;
// "photos": the photo wall with its pop-up; "level:N": copy-mode level N, 0 to 17).
// The level number of "level:N", or nullopt unless N is a plain number from 0 to 17.
std::optional<int> levelOfSceneName(const std::string& name) {
    const std::string digits = name.substr(6);
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int level = std::stoi(digits);
    if (level > MainGameLayer::kLastLevel) return std::nullopt;
    return level;
}

engine::Scene* firstScene() {
    const std::string& name = engine::LaunchOptions::current().startScene;
    if (name.empty()) return LaunchScene::initScene();
    if (name == "play") return MainGameLayer::createFreeModeScene();
    if (name == "tools") return ToolTestScene::createScene(MainGameLayer::kFreeModeLevel);
    if (name == "photos") return PictureLayerTestScene::createScene();
    if (name.rfind("level:", 0) == 0) {
        if (std::optional<int> level = levelOfSceneName(name)) return MainGameLayer::createCopyModeScene(*level);
        engine::log("GameApplication: '%s' names no level (0 to 17); starting from the logo", name.c_str());
        return LaunchScene::initScene();
    }
    engine::log("GameApplication: no screen called '%s'; starting from the logo", name.c_str());
    return LaunchScene::initScene();
}

void applyFixedSeed() {
    const auto& seed = engine::LaunchOptions::current().seed;
    if (!seed) return;
    GameRandom::seed(*seed);
    VXAudio::sound.seedRandom(*seed);
}

} // namespace

bool GameApplication::applicationDidFinishLaunching() {
    auto& director = engine::Director::instance();
    // The host has given the director the view's frame size; the rest is ours.
    MultiResolutionSupport::setMultiResolutionEnable();
    director.setAnimationInterval(1.0 / 60.0);
    applyFixedSeed();
    // Buttons time their minimum tap interval on the game's own clock, so that a scripted run
    // (faster than real time) and a paused game count taps as a player's finger would.
    SoundMenuItem::setClockSource([] { return engine::Director::instance().totalTime(); });
    director.runWithScene(firstScene());
    QVUtils::start("", kStartNumber);
    QVUtils::updateMoreGameData("", false, "");
    // The first copy of the game on a data folder is the one that saves; a second one is told.
    if (!engine::DataFolderLock::instance().mayWrite(engine::FileUtils::instance().writablePath()))
        JNICommon::showOtherCopyOpen();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // A settings write that failed (a full disk) is tried again: the game may not come back.
    engine::SettingsStore::instance().flush();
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
