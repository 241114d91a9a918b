// The browser host: the game on a page, driven by the browser's frame callback. The page's
// query sets the run (see hosts/web/shell.html); the options are the desktop runner's own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cerrno>

#include <emscripten.h>
#include <spawn.h>

#include "hosts/common/FrameSetup.h"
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
#include "engine/files/AssetPacks.h"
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

// The art holds about one texel per design point: a backing store finer than this many device
// pixels per point adds pixels to fill and no detail (the browser scales the canvas up).
constexpr double kMaxPixelsPerPoint = 1.5;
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
    if (Module.belvoraSceneChanged) Module.belvoraSceneChanged(run.sceneChanges.length);
});

EM_JS(void, reportShot, (const char* path, int ok), {
    Module.belvoraRun.shots.push({path : UTF8ToString(path), ok : !!ok});
});

// The design points the canvas shows (the director's visible rectangle), for tests that touch
// the canvas where a button is.
EM_JS(void, reportView, (float x, float y, float width, float height), {
    const run = Module.belvoraRun = Module.belvoraRun || {shots : []};
    run.view = {x : x, y : y, width : width, height : height};
});

// Whether the page has placed the asset pack `name` ("title", "game", or "all") in /assets.
EM_JS(int, hasAssetPack, (const char* name), {
    return Module.belvoraPacks && Module.belvoraPacks.has(UTF8ToString(name)) ? 1 : 0;
});

// The page's message for a problem it can name (web/shell.html): "nowebgl".
EM_JS(void, showPageProblem, (const char* kind), {
    if (Module.belvoraShowProblem) Module.belvoraShowProblem(UTF8ToString(kind));
});

// Frame statistics on the browser's clock, for ?stats=1: the interval between this browser frame
// and the one before, the time the game took in it, the canvas's size.
EM_JS(void, reportFrameTimes, (double intervalMs, double workMs, int width, int height), {
    const stats = Module.belvoraStats = Module.belvoraStats || {intervals : [], work : []};
    if (intervalMs > 0) stats.intervals.push(intervalMs);
    stats.work.push(workMs);
    if (stats.intervals.length > 600) stats.intervals.shift();
    if (stats.work.length > 600) stats.work.shift();
    stats.canvas = [ width, height ];
    if (stats.work.length % 30 != 0) return;
    const median = (values) => values.length ? values.slice().sort((a, b) => a - b)[values.length >> 1] : 0;
    let box = document.getElementById("stats");
    if (!box) {
        box = document.createElement("div");
        box.id = "stats";
        document.body.appendChild(box);
    }
    const interval = median(stats.intervals);
    box.textContent = (interval > 0 ? (1000 / interval).toFixed(1) : "-") + " fps  " + interval.toFixed(1) +
                      " ms/frame  work " + median(stats.work).toFixed(1) + " ms  " + width + "x" + height;
});

// Lines of the game's log are routine: the console's log, not its errors.
void logToConsole(const std::string& line) { std::printf("%s\n", line.c_str()); }

// A failure of the host itself: the console's errors.
void logError(const char* text) { std::fprintf(stderr, "belvora: %s\n", text); }

class WebRunner {
public:
    explicit WebRunner(RunnerOptions options) : options_(std::move(options)) {}

    bool start() {
        context_ = WebCanvasContext::create("#canvas");
        if (!context_) {
            showPageProblem("nowebgl");
            return false;
        }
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
            // A scripted run, or one that starts past the title, plays with every pack in place.
            if ((!options_.scriptPath.empty() || !options_.scene.empty()) && !hasAssetPack("all")) return;
            if (!startGame()) {
                finish(1);
                return;
            }
            gameStarted_ = true;
        }
        if (finished_) return;
        const double begin = emscripten_get_now();
        playBrowserFrame();
        if (!options_.statsPath.empty()) noteBrowserFrame(begin, emscripten_get_now() - begin);
    }

private:
    // One browser frame's share of the game: one frame on the real clock, or as many fixed-step
    // frames of a script as fit in kScriptBudgetMs.
    void playBrowserFrame() {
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
            frame(float(hosts::kFixedFrameSeconds));
            collectShots();
        } while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() <
                 kScriptBudgetMs);
    }

    // Frame statistics on the browser's clock (?stats=1): the interval since the browser's last
    // frame and the time the game took in this one.
    void noteBrowserFrame(double beganAt, double workMs) {
        const double interval = lastFrameAt_ > 0 ? beganAt - lastFrameAt_ : 0;
        lastFrameAt_ = beganAt;
        if (interval > 0) intervals_.push_back(interval);
        const PixelSize size = context_->drawableSize();
        reportFrameTimes(interval, workMs, size.width, size.height);
    }

    bool loadScript() {
        if (options_.scriptPath.empty()) return true;
        std::optional<std::string> text = FileUtils::instance().readText(options_.scriptPath);
        if (!text) return false;
        hosts::Script script = hosts::parseScript(*text);
        if (!script.ok) {
            std::fprintf(stderr, "belvora: %s: %s\n", options_.scriptPath.c_str(), script.error.c_str());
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
        // The page's loading screen covers the game until its first screen shows (the title, or
        // the screen a run starts at): a message from before then would come and go unseen.
        host.holdToasts();

        screen_ = hosts::setUpFrame(*context_, scripted, options_.drawInFull);
        if (scripted) player_ = std::make_unique<hosts::ScriptPlayer>(commands_, scriptActions(), hosts::kFixedFrameSeconds);

        engine::setPackCheck([](const std::string& pack) { return hasAssetPack(pack.c_str()) != 0; });
        app_ = game::createGameApplication();
        if (!app_ || !app_->applicationDidFinishLaunching()) {
            logError("the game did not start");
            return false;
        }
        limitCanvas();
        reportVisible();
        last_ = std::chrono::steady_clock::now();
        return true;
    }

    void reportVisible() {
        const Director& director = Director::instance();
        reportView(director.visibleOrigin().x, director.visibleOrigin().y, director.visibleSize().width,
                   director.visibleSize().height);
    }

    // Sizes the backing store to at most kMaxPixelsPerPoint device pixels per design point (the
    // director's scale at the screen's own resolution says how many it would be).
    void limitCanvas() {
        Director& director = Director::instance();
        const PixelSize size = context_->drawableSize();
        const double device = WebCanvasContext::devicePixelRatio();
        const double scale = context_->pixelRatio();
        if (size.width <= 0 || scale <= 0 || director.viewScaleX() <= 0) return;
        const double pointsAtDevice = director.viewScaleX() * device / scale; // device pixels per point
        const double wanted = device * std::min(1.0, kMaxPixelsPerPoint / pointsAtDevice);
        if (std::abs(wanted - scale) < 0.01 * scale) return;
        context_->setPixelScale(wanted);
        if (!context_->fitToPage()) return;
        const PixelSize fitted = context_->drawableSize();
        director.setFrameSize({float(fitted.width), float(fitted.height)});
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
        director.mainLoop();
        if (screen_->pendingScreenshots() > 0) screen_->takePendingScreenshots(); // paused: no frame drawn
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        // The browser has no clock of a thread's own time: the game's frame is all main-thread work.
        stats_.addFrame(wallMs, wallMs, screen_->lastFrameStats().drawCalls);
        stats_.countFrameRun();
        ++frames_;
        if (director.runningScene() != lastScene_) {
            lastScene_ = director.runningScene(); // compared, never used: it may be gone later
            reportSceneChange();
            ++sceneChanges_;
            const long firstSeen = options_.scene.empty() ? 3 : 1; // the logo and its fade under the loading screen
            if (sceneChanges_ >= firstSeen && !director.isInTransition()) hosts::GameHost::installShared().showHeldToasts();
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
        director.setClock(player_ ? Clock::fixedStep(hosts::kFixedFrameSeconds) : Clock::realTime());
        director.setFrameRenderer(screen_.get());
        app_ = game::createGameApplication();
        if (!app_ || !app_->applicationDidFinishLaunching()) {
            logError("the game did not start again");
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
        bool resized = false;
        for (const PlatformEvent& e : input_->pollEvents()) {
            hosts::dispatchPlatformEvent(e, hostInput_);
            resized = resized || e.type == PlatformEventType::Resized;
        }
        if (resized) {
            limitCanvas();
            reportVisible();
        }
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
            if (!writeFileAtomically(options_.statsPath, statsJson())) status = 1;
        }
        reportRun(int(frames_), 1, status);
        emscripten_cancel_main_loop();
    }

    // The run's statistics with the intervals between browser frames (the real frame rate).
    std::string statsJson() const {
        std::vector<double> sorted = intervals_;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double p) { return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))]; };
        const PixelSize size = context_->drawableSize();
        char text[256];
        std::snprintf(text, sizeof text,
                      "{\n\"frameIntervalMs\": {\"frames\": %zu, \"median\": %.3f, \"p99\": %.3f},\n"
                      "\"canvas\": [%d, %d],\n\"run\": ",
                      sorted.size(), at(0.5), at(0.99), size.width, size.height);
        return text + stats_.toJson() + "}\n";
    }

    RunnerOptions options_;
    std::vector<double> intervals_;
    double lastFrameAt_ = 0;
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
    long sceneChanges_ = 0;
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
    engine::setLogSink(logToConsole);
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
