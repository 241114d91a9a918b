#include "bench/BenchGame.h"

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"

namespace bench {

DataFolder::DataFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / ("belvora-" + name + "-bench-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

DataFolder::~DataFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::unique_ptr<engine::Application> startGame(engine::SceneRenderer& screen, int width, int height,
                                               const std::filesystem::path& dataFolder, const std::string& assetFolder) {
    using namespace engine;
    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(assetFolder);
    files.setWritablePath(dataFolder.string());
    AudioPlayer::instance().setBackend(std::make_unique<SilentAudioBackend>());
    LaunchOptions& launch = LaunchOptions::current();
    launch.startScene = "play";
    launch.headless = true;
    launch.scripted = true;
    Sprite::installTexturePathResolver();
    TextureCache::instance().setPictureStorage(PictureStorage::Trimmed); // as the game's hosts run
    Label::registerGameFonts();
    Director& director = Director::instance();
    director.setFrameSize({float(width), float(height)});
    director.setClock(Clock::fixedStep(1.0 / 60.0));
    director.setFrameRenderer(&screen);
    std::unique_ptr<Application> app = game::createGameApplication();
    if (!app || !app->applicationDidFinishLaunching()) return nullptr;
    return app;
}

} // namespace bench
