// The browser host: the game on a page, driven by the browser's frame callback. The page's
// query sets the run (see hosts/web/shell.html); the options are the desktop runner's own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cerrno>

#include <emscripten.h>
#include <spawn.h>

#include "hosts/common/HostInput.h"
#include "hosts/common/HostServices.h"
#include "hosts/common/RunStats.h"
#include "hosts/common/RunnerOptions.h"
#include "hosts/common/Script.h"
#include "hosts/common/ScriptPlayer.h"
#include "hosts/common/gamehost/GameHost.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/platform/web/WebAudioBackend.h"
#include "engine/platform/web/WebCanvasContext.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "game/app/GameEntry.h"

namespace {

using namespace engine;
using hosts::RunnerOptions;

constexpr double kFrameSeconds = 1.0 / 60.0;
// A scripted run plays as many fixed-step frames as fit in this much of each browser frame.
constexpr double kScriptBudgetMs = 40.0;
const char* const kDataFolder = "/data";

EM_JS(void, openInNewTab, (const char* link), {
    window.open(UTF8ToString(link), "_blank", "noopener");
});

// Tells the page how the run stands: started, each frame, finished (with its shots and status).
EM_JS(void, reportRun, (int frames, int finished, int status), {
    const run = Module.belvoraRun = Module.belvoraRun || {shots : []};
    if (!run.startedAt) run.startedAt = performance.now();
    run.frames = frames;
    if (finished && !run.finished) {
        run.finished = true;
        run.status = status;
        run.finishedAt = performance.now();
    }
});

// The moments (ms since the page started loading) the running scene changed, for measurements.
EM_JS(void, reportSceneChange, (), {
    const run = Module.belvoraRun = Module.belvoraRun || {shots : []};
    (run.sceneChanges = run.sceneChanges || []).push(performance.now());
});

EM_JS(void, reportShot, (const char* path, int ok), {
    Module.belvoraRun.shots.push({path : UTF8ToString(path), ok : !!ok});
});

class WebRunner {
public:
    explicit WebRunner(RunnerOptions options) : options_(std::move(options)) {}

    bool start() {
        context_ = WebCanvasContext::create("#canvas");
        if (!context_) return false;
        context_->makeCurrent();
        input_ = std::make_unique<WebInput>(*context_);
        EditBox::setKeyboardListener([this](bool open) { input_->setTextInput(open); });
        if (!loadScript()) return false;
        web::mountLastingFolder(kDataFolder);
        return true;
    }

    // One browser frame.
    void step() {
        if (!gameStarted_) {
            if (!web::isStorageReady()) return; // the saved files are still on their way
            if (!startGame()) {
                finish(1);
                return;
            }
            gameStarted_ = true;
        }
        if (finished_) return;
        handleEvents();
        if (!player_) {
            frame(nowDt());
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        do {
            player_->beforeFrame();
            if (quit_ || player_->finished()) {
                if (screen_->pendingScreenshots() > 0) screen_->takePendingScreenshots();
                collectShots();
                finish(shotsFailed_ ? 1 : 0);
                return;
            }
            frame(float(kFrameSeconds));
            collectShots();
        } while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() <
                 kScriptBudgetMs);
    }

private:
    bool loadScript() {
        if (options_.scriptPath.empty()) return true;
        std::optional<std::string> text = FileUtils::instance().readText(options_.scriptPath);
        if (!text) return false;
        hosts::Script script = hosts::parseScript(*text);
        if (!script.ok) {
            log("belvora: %s: %s", options_.scriptPath.c_str(), script.error.c_str());
            return false;
        }
        commands_ = std::move(script.commands);
        return true;
    }

    bool startGame() {
        FileUtils& files = FileUtils::instance();
        files.setAssetRoot(options_.assetDir);
        files.setWritablePath(kDataFolder);
        if (!options_.language.empty()) Device::setLanguageFromCode(options_.language);
        if (options_.dpi > 0) Device::setDpi(options_.dpi);
        AudioPlayer::instance().setBackend(std::make_unique<WebAudioBackend>());
        if (options_.seed) {
            std::srand(*options_.seed);
            ParticleSystem::setDefaultSeed(*options_.seed);
        }
        const bool scripted = !commands_.empty() || !options_.scriptPath.empty();
        LaunchOptions& launch = LaunchOptions::current();
        launch.startScene = options_.scene;
        launch.seed = options_.seed;
        launch.scripted = scripted;
        hosts::setRunnerOptions(options_);

        // The host's services on the page: toasts and dialogs in the game, links in a new tab.
        hosts::GameHost& host = hosts::GameHost::installShared();
        host.setLogPath(options_.hostLogPath);
        host.setDisplayAvailable(true);
        host.setOpener([](const std::string& link) {
            openInNewTab(link.c_str());
            return true;
        });
        if (options_.seed) host.seed(*options_.seed);

        Sprite::installTexturePathResolver();
        Label::registerGameFonts();
        Texture2D::resetPeakBytes();

        Director& director = Director::instance();
        const PixelSize size = context_->drawableSize();
        director.setFrameSize({float(size.width), float(size.height)});
        director.setClock(scripted ? Clock::fixedStep(kFrameSeconds) : Clock::realTime());
        screen_ = std::make_unique<SceneRenderer>(*context_);
        director.setFrameRenderer(screen_.get());
        if (scripted) player_ = std::make_unique<hosts::ScriptPlayer>(commands_, scriptActions(), kFrameSeconds);

        app_ = game::createGameApplication();
        if (!app_ || !app_->applicationDidFinishLaunching()) {
            log("belvora: the game did not start");
            return false;
        }
        last_ = std::chrono::steady_clock::now();
        return true;
    }

    float nowDt() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

    void frame(float hostDt) {
        Director& director = Director::instance();
        if (hosts::HostServices* host = hosts::hostServices()) host->update(hostDt);
        const auto begin = std::chrono::steady_clock::now();
        const double beginCpuMs = hosts::threadCpuMs();
        director.mainLoop();
        if (screen_->pendingScreenshots() > 0) screen_->takePendingScreenshots(); // paused: no frame drawn
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        stats_.addFrame(wallMs, hosts::threadCpuMs() - beginCpuMs, screen_->lastFrameStats().drawCalls);
        stats_.countFrameRun();
        ++frames_;
        if (director.runningScene() != lastScene_) {
            lastScene_ = director.runningScene(); // compared, never used: it may be gone later
            reportSceneChange();
        }
        reportRun(int(frames_), 0, 0);
        if (director.isEnded()) restartGame();
    }

    // A page is not closed by the game: leaving it (the exit confirmation) starts it again, from
    // the logo to the title, with everything saved kept.
    void restartGame() {
        log("belvora: the game ended; starting again at the title");
        Director& director = Director::instance();
        director.reset();
        app_.reset();
        LaunchOptions::current().startScene.clear();
        const PixelSize size = context_->drawableSize();
        director.setFrameSize({float(size.width), float(size.height)});
        director.setClock(player_ ? Clock::fixedStep(kFrameSeconds) : Clock::realTime());
        director.setFrameRenderer(screen_.get());
        app_ = game::createGameApplication();
        if (!app_ || !app_->applicationDidFinishLaunching()) {
            log("belvora: the game did not start again");
            finish(1);
        }
    }

    void enterBackground() {
        if (inBackground_) return;
        inBackground_ = true;
        app_->applicationDidEnterBackground();
        web::flushStorage(); // the tab may be closed from here on
    }

    void enterForeground() {
        if (!inBackground_) return;
        inBackground_ = false;
        app_->applicationWillEnterForeground();
    }

    // Built once: the event loop asks it every frame.
    hosts::HostInput makeHostInput() {
        hosts::HostInput input;
        input.enterBackground = [this] { enterBackground(); };
        input.enterForeground = [this] { enterForeground(); };
        input.quit = [this] { quit_ = true; };
        input.windowClosed = nullptr;
        input.shot = [this](const std::string& name) {
            screen_->requestScreenshot(options_.shotsDir + "/" + name + ".png");
        };
        return input;
    }

    hosts::ScriptActions scriptActions() { return hosts::scriptActionsFor(hostInput_); }

    void handleEvents() {
        for (const PlatformEvent& e : input_->pollEvents()) hosts::dispatchPlatformEvent(e, hostInput_);
    }

    void collectShots() {
        const auto& shots = screen_->screenshots();
        for (; shotsReported_ < shots.size(); ++shotsReported_) {
            const auto& [path, ok] = shots[shotsReported_];
            if (!ok) shotsFailed_ = true;
            reportShot(path.c_str(), ok);
        }
    }

    void finish(int status) {
        if (finished_) return;
        finished_ = true;
        if (!options_.statsPath.empty()) {
            stats_.setTexturePeakBytes(Texture2D::peakBytes());
            if (!writeFileAtomically(options_.statsPath, stats_.toJson())) status = 1;
        }
        reportRun(int(frames_), 1, status);
        emscripten_cancel_main_loop();
    }

    RunnerOptions options_;
    std::vector<hosts::ScriptCommand> commands_;
    std::unique_ptr<WebCanvasContext> context_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<SceneRenderer> screen_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<hosts::ScriptPlayer> player_;
    hosts::RunStats stats_;
    hosts::HostInput hostInput_ = makeHostInput();
    std::chrono::steady_clock::time_point last_;
    long frames_ = 0;
    const void* lastScene_ = nullptr;
    size_t shotsReported_ = 0;
    bool shotsFailed_ = false;
    bool gameStarted_ = false;
    bool finished_ = false;
    bool quit_ = false;
    bool inBackground_ = false;
};

void stepRunner(void* runner) { static_cast<WebRunner*>(runner)->step(); }

} // namespace

// The desktop host's own link opener starts a program; a page cannot, and the web runner gives
// the host an opener of its own (a new tab). The C library here has no posix_spawnp to link.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!hosts::parseRunnerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "belvora: %s\n", error.c_str());
        reportRun(0, 1, 2);
        return 2;
    }
    if (options.assetDir.empty()) options.assetDir = "/assets";
    static WebRunner* runner = new WebRunner(options); // lives as long as the page
    if (!runner->start()) {
        reportRun(0, 1, 1);
        return 1;
    }
    emscripten_set_main_loop_arg(stepRunner, runner, 0, false);
    return 0;
}
