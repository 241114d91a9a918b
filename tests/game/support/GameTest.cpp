/*
 * Puts the process-wide engine and game singletons into a known state before each test and back
 * again after it. `SetUp` points files, settings, log and audio at objects the fixture owns or
 * watches, and `TearDown` replaces those links before deleting the temporary folder. In between,
 * tests advance time by whole frames through the director, and `now` reads the time that those
 * frames add up to.
 */
#include "game/support/GameTest.h"

#include <fstream>
#include <random>

#include "engine/support/GlTestContext.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/app/ConfigLanguageSetting.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/screens/SoundMenuItem.h"

namespace gametest {

namespace fs = std::filesystem;

void resetGameState() {
    game::VXAudio::sound.reset();
    game::SoundTable::clear();
    game::VXUtils::resetState();
    game::QVUtils::resetState();
    // The bridge pointer is process-wide, so it is cleared lest it outlast a host object belonging
    // to one test.
    game::QVUtils::setHostBridge(nullptr);
    game::ConfigLanguageSetting::release();
    game::SoundMenuItem::s_lastClickTime = 0;
    game::PictureLocalHandle::forgetPhotosLocationDic();
    game::LevelSelectLayer::setLastPage(0);
}

void GameTest::SetUp() {
    // The generator is static, so it is seeded once and each later test draws the next number for
    // its folder name; the random seed keeps processes apart.
    static std::mt19937_64 names{std::random_device{}()};
    tempRoot_ = fs::temp_directory_path() / ("belvora-game-test-" + std::to_string(names()));
    fs::create_directories(tempRoot_ / "data");
    // The closing slash lets a test append a file name directly.
    dataDir_ = (tempRoot_ / "data").string() + "/";

    logLines_ = std::make_shared<std::vector<std::string>>();
    // The sink shares ownership of the vector and does not capture `this`, so a line logged late
    // still has somewhere to go.
    auto lines = logLines_;
    engine::setLogSink([lines](const std::string& line) { lines->push_back(line); });

    auto& director = engine::Director::instance();
    director.reset();
    director.setClock(engine::Clock::fixedStep(1.0 / 60.0));
    director.setFrameSize({768, 1152});

    auto& files = engine::FileUtils::instance();
    files.setAssetRoot(BELVORA_ASSET_DIR);
    files.setSearchPaths({});
    files.setWritablePath(dataDir_);
    // This has to follow `setWritablePath`, since settings are read from that folder, which is
    // still empty here.
    engine::SettingsStore::instance().reload();
    engine::Device::setLanguage(engine::LanguageType::English);

    auto backend = std::make_unique<engine::SilentAudioBackend>();
    audio_ = backend.get();
    engine::AudioPlayer::instance().setBackend(std::move(backend));
    engine::AudioPlayer::instance().setBackgroundMusicVolume(1.0f);
    engine::AudioPlayer::instance().setEffectsVolume(1.0f);
    // Forgets the calls made by the setup itself, so a test counts only its own.
    audio_->clearCalls();

    resetGameState();
}

void GameTest::TearDown() {
    engine::FileFaults::clear();
    resetGameState();
    engine::Director::instance().reset();
    engine::TextureCache::instance().removeAll();
    engine::ParticleSystem::purgeParsedFiles();
    // From here on `audio_` must not be used, because the player has been given another backend.
    engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
    engine::FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
    engine::FileUtils::instance().setSearchPaths({});
    engine::setLogSink({});
    std::error_code ignored;
    // The overload with an error code does not throw when a file cannot be deleted.
    fs::remove_all(tempRoot_, ignored);
}

void GameTest::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(1.0 / 60.0);
}

void GameTest::runFor(double seconds) {
    // The small allowance absorbs rounding in the summed frame times: `runFor(0.5)` should stop
    // after 30 frames, not run a 31st because the sum fell a hair short. The loop's limit for that
    // call is 32 frames.
    double end = now() + seconds - 1e-6;
    // Bounded, so a paused director (whose time stands still) cannot hang a test.
    for (int frames = static_cast<int>(seconds * 60) + 2; now() < end && frames > 0; --frames)
        engine::Director::instance().mainLoop(1.0 / 60.0);
}

double GameTest::now() const { return engine::Director::instance().totalTime(); }

void GameTest::useAssetRootWith(const std::vector<std::string>& files) {
    fs::path root = tempRoot_ / "assets";
    for (const std::string& file : files) {
        fs::path path = root / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // Needed for an empty list, where the loop creates no folder at all.
    fs::create_directories(root);
    engine::FileUtils::instance().setAssetRoot(root.string());
}

// The writable folder is left alone, so what a test saved before this call is what gets read back.
void GameTest::relaunch() {
    resetGameState();
    engine::SettingsStore::instance().reload();
}

bool GameTest::ensureGl() {
    // One context per process, shared with the engine's GL tests, so programs and textures made
    // by one test stay valid in the next.
    engine::HeadlessContext* context = testsupport::glContext();
    return context && context->makeCurrent();
}

bool GameTest::logged(const std::string& text) const {
    for (const std::string& line : *logLines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace gametest
