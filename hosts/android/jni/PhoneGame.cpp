#include "hosts/android/jni/PhoneGame.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app/Application.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"
#include "hosts/android/jni/JniGame.h"
#include "hosts/android/jni/PhoneSurface.h"

namespace android_host {

namespace {

using engine::Director;

constexpr const char* kTag = "Belvora";

// Set only by the library's own test on the desktop: "WIDTHxHEIGHT", or "WIDTHxHEIGHT,keep". Each
// surface created is then a new off-screen GL context of that size, as a view that lost its
// context makes (with ",keep", a surface after the first keeps the context, as a view that kept
// it); the clock steps 1/60 s a frame and sounds are silent.
constexpr const char* kTestSurfaceVariable = "BELVORA_PHONE_TEST_SURFACE";

struct State {
    std::mutex settingsLock; // configure() may come from the activity's thread
    PhoneGameSettings settings;
    engine::PixelSize testSurfaceSize;
    bool testKeepsContext = false;
    std::unique_ptr<engine::HeadlessContext> testContext;
    std::unique_ptr<PhoneSurface> surface;
    engine::GraphicsContext* context = nullptr;
    std::unique_ptr<engine::SceneRenderer> screen;
    std::unique_ptr<engine::Application> app;
    unsigned contextMarker = 0; // a texture name that exists only in the context the game draws with
    bool running = false;
    bool inBackground = false;
};

// Never destroyed: at process exit there is neither a GL context nor a Java thread to release
// anything with.
State& state() {
    static State* s = new State;
    return *s;
}

void readTestSwitch() {
    State& s = state();
    const char* value = std::getenv(kTestSurfaceVariable);
    int width = 0, height = 0;
    char keep[8] = "";
    const int read = value ? std::sscanf(value, "%dx%d,%7s", &width, &height, keep) : 0;
    const bool valid = read >= 2 && width > 0 && height > 0;
    s.testSurfaceSize = valid ? engine::PixelSize{width, height} : engine::PixelSize{};
    s.testKeepsContext = valid && std::string(keep) == "keep";
}

bool isTestRun() { return state().testSurfaceSize.width > 0; }

// The marker tells a surface on the same context (everything the game uploaded is still there)
// from one on a new context (nothing is).
void markContext() {
    State& s = state();
    glGenTextures(1, &s.contextMarker);
    glBindTexture(GL_TEXTURE_2D, s.contextMarker);
    glBindTexture(GL_TEXTURE_2D, 0);
    engine::GLStateCache::invalidate();
}

bool contextIsTheGamesOwn() { return state().contextMarker != 0 && glIsTexture(state().contextMarker) == GL_TRUE; }

bool makeContext() {
    State& s = state();
    if (isTestRun()) {
        if (s.testContext && s.testKeepsContext) return s.testContext->makeCurrent();
        s.testContext.reset(); // the old context goes with its surface, as on a phone
        s.testContext = engine::HeadlessContext::create(s.testSurfaceSize.width, s.testSurfaceSize.height);
        if (!s.testContext) return false;
        s.context = s.testContext.get();
    } else {
        s.surface = std::make_unique<PhoneSurface>();
        s.context = s.surface.get();
    }
    s.context->makeCurrent();
    return true;
}

void setUpEngine() {
    State& s = state();
    PhoneGameSettings settings;
    {
        std::lock_guard<std::mutex> lock(s.settingsLock);
        settings = s.settings;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!settings.assetDir.empty()) files.setAssetRoot(settings.assetDir);
    if (!settings.dataDir.empty()) files.setWritablePath(settings.dataDir);
    if (!settings.language.empty()) engine::Device::setLanguageFromCode(settings.language);
    if (settings.dpi > 0) engine::Device::setDpi(settings.dpi);
    if (isTestRun()) engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
    else engine::AudioPlayer::instance().setBackend(std::make_unique<engine::MixerAudioBackend>());

    engine::LaunchOptions& launch = engine::LaunchOptions::current();
    launch = engine::LaunchOptions{};
    launch.headless = isTestRun();

    engine::Sprite::installTexturePathResolver();
    engine::TextureCache::instance().setPictureStorage(engine::PictureStorage::Trimmed);
    engine::Label::registerGameFonts();

    Director& director = Director::instance();
    const engine::PixelSize size = s.context->drawableSize();
    director.setFrameSize({float(size.width), float(size.height)});
    director.setClock(isTestRun() ? engine::Clock::fixedStep(1.0 / 60.0) : engine::Clock::realTime());
    s.screen = std::make_unique<engine::SceneRenderer>(*s.context);
    director.setFrameRenderer(s.screen.get());
}

void endGame();

bool startGame() {
    State& s = state();
    if (!makeContext()) {
        engine::logTagged(kTag, "no GL context for the game's surface; the game does not start");
        return false;
    }
    markContext();
    setUpEngine();
    // The bridge is the game's host before the game's first request (its start-up registration).
    JniGame::attach();
    s.app = game::createGameApplication();
    if (!s.app || !s.app->applicationDidFinishLaunching()) {
        engine::logTagged(kTag, "the game did not start");
        endGame();
        return false;
    }
    s.running = true;
    s.inBackground = false;
    return true;
}

// Lets go of the game and of every GL object it made, in the context current now.
void endGame() {
    State& s = state();
    JniGame::detach();
    Director& director = Director::instance();
    director.reset();
    s.app.reset();
    engine::TextureCache::instance().removeAll();
    engine::ProgramCache::instance().removeAll();
    director.setFrameRenderer(nullptr);
    s.screen.reset();
    if (s.contextMarker && contextIsTheGamesOwn()) glDeleteTextures(1, &s.contextMarker);
    s.contextMarker = 0;
    engine::GLStateCache::invalidate();
    s.running = false;
}

// Entries other than surface creation act only on the running game, on its thread.
bool acceptsCall(const char* entry) {
    if (!state().running) {
        engine::logTagged(kTag, "%s: the game is not running; ignored", entry);
        return false;
    }
    return JniGame::acceptsCall(entry);
}

} // namespace

void PhoneGame::configure(const PhoneGameSettings& settings) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    s.settings = settings;
}

void PhoneGame::surfaceCreated() {
    State& s = state();
    readTestSwitch();
    if (!s.running) {
        startGame();
        return;
    }
    if (!makeContext()) {
        engine::logTagged(kTag, "no GL context for the new surface; the game stops");
        endGame();
        return;
    }
    if (contextIsTheGamesOwn()) {
        // The same context on a new surface: everything uploaded is still there.
        Director::instance().setFrameRenderer(nullptr);
        s.screen = std::make_unique<engine::SceneRenderer>(*s.context);
        Director::instance().setFrameRenderer(s.screen.get());
        JniGame::attach();
        return;
    }
    // A new context: the game's textures, programs and canvases went with the old one. The stale
    // names are released in the new context, where nothing of the game exists yet.
    engine::logTagged(kTag, "the GL context was lost; the game starts again from its title");
    endGame();
    startGame();
}

void PhoneGame::surfaceChanged(int width, int height) {
    if (!acceptsCall("surfaceChanged")) return;
    if (width <= 0 || height <= 0) {
        engine::logTagged(kTag, "surfaceChanged: no surface of %d x %d; kept the old size", width, height);
        return;
    }
    State& s = state();
    if (s.surface) s.surface->setSize({width, height});
    Director::instance().setFrameSize({float(width), float(height)});
}

bool PhoneGame::drawFrame() {
    if (!acceptsCall("drawFrame")) return false;
    Director& director = Director::instance();
    director.mainLoop();
    if (!director.isEnded()) return true;
    endGame();
    return false;
}

void PhoneGame::touch(TouchPhase phase, int id, float x, float y) {
    if (!acceptsCall("touch")) return;
    Director& director = Director::instance();
    const engine::Vec2 at{x, y};
    switch (phase) {
    case TouchPhase::Down: director.dispatchTouchBegan(id, at); break;
    case TouchPhase::Move: director.dispatchTouchMoved(id, at); break;
    case TouchPhase::Up: director.dispatchTouchEnded(id, at); break;
    case TouchPhase::Cancel: director.dispatchTouchCancelled(id, at); break;
    }
}

void PhoneGame::pause() {
    if (!acceptsCall("pause")) return;
    State& s = state();
    if (s.inBackground) return;
    s.inBackground = true;
    s.app->applicationDidEnterBackground();
}

void PhoneGame::resume() {
    if (!acceptsCall("resume")) return;
    State& s = state();
    if (!s.inBackground) return;
    s.inBackground = false;
    s.app->applicationWillEnterForeground();
}

void PhoneGame::backKey() {
    if (!acceptsCall("backKey")) return;
    Director::instance().dispatchBackKey();
}

void PhoneGame::lowMemory() {
    if (!acceptsCall("lowMemory")) return;
    engine::TextureCache::instance().dropPrefetched();
    engine::TextureCache::instance().removeUnusedTextures();
}

void PhoneGame::end() {
    if (!acceptsCall("end")) return;
    endGame();
    state().testContext.reset();
}

bool PhoneGame::isRunning() { return state().running; }

} // namespace android_host
