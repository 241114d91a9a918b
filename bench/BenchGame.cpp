/*
 * Starts the game inside the benchmark's own process, then advances it a frame at a time.
 * startGame sets up the shared singletons before it creates and launches the application, so the
 * launch already runs with the benchmark's asset root, clock and renderer. Afterwards frameMs
 * drives the director, while curtainShown and designToPixels read that director's current scene
 * and viewport, so they belong after a successful start.
 */
#include "bench/BenchGame.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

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
#include "engine/render/GLHeaders.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameEntry.h"
#include "game/app/LoadingLayer.h"

namespace bench {

DataFolder::DataFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / ("belvora-" + name + "-bench-" + std::to_string(getpid()))) {
    // Process ids are reused, so a run that ended without its destructor may have left a folder of
    // this name; its saved data must not leak into this run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

DataFolder::~DataFolder() {
    std::error_code error;
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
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
    // The director gets a bare address, so `screen` must outlive every frame drawn through it.
    director.setFrameRenderer(&screen);
    std::unique_ptr<Application> app = game::createGameApplication();
    if (!app || !app->applicationDidFinishLaunching()) return nullptr;
    return app;
}

using namespace engine;

std::string assetFolder() {
    if (const char* folder = std::getenv("BELVORA_ASSET_DIR")) return folder;
    std::error_code error;
    // On failure the path is empty and the result is the relative "assets"; otherwise /b/bench/x
    // gives /b/assets.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return (exe.parent_path().parent_path() / "assets").string();
}

double frameMs() {
    const auto start = std::chrono::steady_clock::now();
    Director::instance().mainLoop();
    // GL calls may return before their drawing is done; without this wait the time would miss work
    // still queued.
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool curtainShown() {
    // Looks at direct children only, and needs a running scene.
    for (Node* child : Director::instance().runningScene()->children())
        if (dynamic_cast<game::LoadingLayer*>(child)) return true;
    return false;
}

Vec2 designToPixels(Vec2 design) {
    Director& director = Director::instance();
    const Rect viewport = director.viewportRect();
    // Scales, shifts by the viewport, then flips y: with origin y 100, scale 0.9375 and height
    // 1280, design y 160 becomes 1280 - (100 + 150) = 1030.
    return {viewport.origin.x + design.x * director.viewScaleX(),
            director.frameSize().height - (viewport.origin.y + design.y * director.viewScaleY())};
}

} // namespace bench
