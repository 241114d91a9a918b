// The desktop runner: a window, or a headless (optionally scripted) run of the game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "hosts/desktop/DemoScene.h"
#include "hosts/common/FrameSetup.h"
#include "hosts/common/HostInput.h"
#include "hosts/common/HostServices.h"
#include "hosts/desktop/InstallPaths.h"
#include "hosts/common/RunStats.h"
#include "hosts/common/RunnerOptions.h"
#include "hosts/common/Script.h"
#include "hosts/common/ScriptPlayer.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/LibraryCode.h"
#include "engine/platform/ProcessHeap.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "game/app/GameEntry.h"
#include "game/app/LoadingLayer.h"

namespace {

using namespace engine;
using hosts::RunnerOptions;

// Applies when a headless run has neither a script nor a frame count, as it would otherwise have
// no end of its own.
constexpr long kHeadlessDefaultFrames = 120;

// Reads the whole file unchanged into `out`. When the file cannot be opened it returns false and
// leaves `out` as it was.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// One run of the program from options to exit status. The Runner owns the GL context, the screen
// renderer and the game, and several callbacks hold its `this`, so it has to stay in place while
// it runs.
class Runner {
public:
    explicit Runner(const RunnerOptions& options) : options_(options) {}

    // The order matters: the script is read first because later steps ask `scripted_`, the context
    // must exist before the engine sets up its drawing, and finish reads the renderer that
    // tearDown destroys. An unusable script gives status 2, like a bad command line; a failed
    // set-up gives 1.
    int run() {
        if (!loadScript()) return 2;
        chooseFramesToDraw();
        if (!makeShotsFolder()) return 1;
        if (!setUpPlatform()) return 1;
        setUpEngine();
        if (!startGame()) return 1;
        loop();
        const int status = finish();
        tearDown();
        return status;
    }

private:
    // No script path counts as success and leaves `scripted_` false. An unreadable file and a
    // parse error both end the run before a window or context is made.
    bool loadScript() {
        if (options_.scriptPath.empty()) return true;
        std::string text;
        if (!readFile(options_.scriptPath, text)) {
            std::fprintf(stderr, "belvora: cannot read the script %s\n", options_.scriptPath.c_str());
            return false;
        }
        hosts::Script script = hosts::parseScript(text);
        if (!script.ok) {
            std::fprintf(stderr, "belvora: %s: %s\n", options_.scriptPath.c_str(), script.error.c_str());
            return false;
        }
        commands_ = std::move(script.commands);
        scripted_ = true;
        return true;
    }

    // Needs `scripted_`, so it runs after loadScript. When the option does not fit the run it is
    // dropped with a log line and the run goes on.
    void chooseFramesToDraw() {
        if (!options_.drawShotsOnly) return;
        if (options_.headless && scripted_) {
            drawShotsOnly_ = true;
            return;
        }
        log("belvora: --draw-shots-only needs --headless and --script; drawing every frame");
    }

    // The shots folder is made with its parents, as the data folder is.
    bool makeShotsFolder() {
        namespace fs = std::filesystem;
        const fs::path folder(options_.shotsDir);
        std::error_code error;
        fs::create_directories(folder, error);
        // The folder itself decides, not the error code. If it is not there the message gives the
        // system's reason, or says that a file is in the way when no error was reported.
        if (!fs::is_directory(folder)) {
            std::fprintf(stderr, "belvora: cannot make the shots folder %s%s%s\n", options_.shotsDir.c_str(),
                         error ? ": " : " (a file is in the way)", error ? error.message().c_str() : "");
            return false;
        }
        return true;
    }

    // A window needs a display server. Without one SDL may still open an invisible window and the
    // run would go on silently, so say so and stop. SDL_VIDEODRIVER is an explicit choice (a
    // console driver, say) and is left to SDL.
    static bool displayAvailable() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            const char* value = std::getenv(name);
            // A variable that is set but empty counts as not set.
            if (value && *value) return true;
        }
        return false;
    }

    // Creates either the headless context or the window, never both, and points `context_` at the
    // one made. Later code tells the two cases apart by whether `window_` is null.
    bool setUpPlatform() {
        if (!options_.headless && !displayAvailable()) {
            std::fputs("belvora: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                       "  To run without a window, add --headless, for example:\n"
                       "  belvora --headless --script FILE --shots DIR\n",
                       stderr);
            return false;
        }
        if (options_.headless) {
            headless_ = HeadlessContext::create(options_.screenWidth, options_.screenHeight);
            if (!headless_) {
                std::fputs("belvora: no headless GL context\n", stderr);
                return false;
            }
            context_ = headless_.get();
        } else {
            window_ = SdlWindow::create("Belvora", options_.screenWidth, options_.screenHeight);
            if (!window_) {
                std::fputs("belvora: cannot open a window (try --headless)\n", stderr);
                return false;
            }
            context_ = window_.get();
            // The listener uses `window_` through `this`; tearDown replaces it with an empty one
            // before the Runner goes away.
            EditBox::setKeyboardListener([this](bool open) {
                if (open) window_->startTextInput();
                else window_->stopTextInput();
            });
        }
        // GL calls act on the context current on the thread, so this comes before setUpEngine
        // creates the frame renderer.
        context_->makeCurrent();
        return true;
    }

    void setUpEngine() {
        FileUtils& files = FileUtils::instance();
        // A folder given on the command line wins over the one found from the binary's place.
        files.setAssetRoot(options_.assetDir.empty() ? desktop::defaultAssetDir() : options_.assetDir);
        if (!options_.dataDir.empty()) files.setWritablePath(options_.dataDir);
        if (!options_.language.empty()) Device::setLanguageFromCode(options_.language);
        if (options_.dpi > 0) Device::setDpi(options_.dpi);
        if (options_.headless) AudioPlayer::instance().setBackend(std::make_unique<SilentAudioBackend>());
        else AudioPlayer::instance().setBackend(std::make_unique<MixerAudioBackend>());
        // Seeds both the C library's generator and the particles' default before the game starts,
        // so that nothing random is drawn from an unseeded state. The test is for presence, so a
        // seed of 0 is used too.
        if (options_.seed) {
            std::srand(*options_.seed);
            ParticleSystem::setDefaultSeed(*options_.seed);
        }

        // Filled in before startGame, so the values are in place when the game is created.
        LaunchOptions& launch = LaunchOptions::current();
        launch.startScene = options_.scene;
        launch.seed = options_.seed;
        launch.headless = options_.headless;
        launch.scripted = scripted_;
        hosts::setRunnerOptions(options_);

        // The second argument is the same condition by which loop picks the fixed frame time for
        // the host's services; change the two together.
        screen_ = hosts::setUpFrame(*context_, scripted_ || options_.headless, options_.drawInFull);
    }

    // `app_` stays null for --demo and also when the factory returns no game. Either way the demo
    // scene runs, and the background and foreground handlers then talk to the Director instead.
    bool startGame() {
        if (!options_.demo) app_ = game::createGameApplication();
        if (!app_) {
            if (!options_.demo) log("belvora: this build holds no game yet; showing the demo");
            // Without a game nobody else sets the design size and search paths, and the demo's
            // coordinates and bare file names such as "eye.ExportJson" depend on them.
            Director::instance().setDesignResolution({768, 1152});
            FileUtils::instance().setSearchPaths({"image", "datalist", "fonts", "particles"});
            Director::instance().runWithScene(desktop::createDemoScene());
            return true;
        }
        if (!app_->applicationDidFinishLaunching()) {
            std::fputs("belvora: the game did not start\n", stderr);
            return false;
        }
        return true;
    }

    // --- Input -------------------------------------------------------------------------------

    void enterBackground() {
        if (inBackground_) return;
        inBackground_ = true;
        // A shot taken while paused shows the last frame drawn: draw the one that was skipped.
        if (screenStale_) drawNow();
        if (app_) app_->applicationDidEnterBackground();
        else Director::instance().pause();
    }

    // Does nothing unless enterBackground came first, which keeps the two notices strictly paired.
    void enterForeground() {
        if (!inBackground_) return;
        inBackground_ = false;
        if (app_) app_->applicationWillEnterForeground();
        else Director::instance().resume();
    }

    // Built once: the event loop asks it every frame.
    hosts::HostInput makeHostInput() {
        hosts::HostInput input;
        input.enterBackground = [this] { enterBackground(); };
        input.enterForeground = [this] { enterForeground(); };
        // Quitting only raises a flag; loop checks it and ends in its own time, so finish and
        // tearDown still run.
        input.quit = [this] { quit_ = true; };
        input.windowClosed = [this] { quit_ = true; };
        // Only asks for the picture. It is taken when a frame is next drawn, or by
        // takePendingScreenshots in loop when none is. The name "menu" becomes "menu.png" in the
        // shots folder.
        input.shot = [this](const std::string& name) {
            screen_->requestScreenshot(options_.shotsDir + "/" + name + ".png");
        };
        return input;
    }

    // Script commands go through the same HostInput as window events, so both reach the same
    // handlers.
    hosts::ScriptActions scriptActions() { return hosts::scriptActionsFor(hostInput_); }

    void handleWindowEvents() {
        for (const PlatformEvent& e : window_->pollEvents()) hosts::dispatchPlatformEvent(e, hostInput_);
    }

    // --- The loop ----------------------------------------------------------------------------

    // Draws the running scene as the frame just ended would have drawn it.
    void drawNow() {
        if (Scene* scene = Director::instance().runningScene()) screen_->renderFrame(*scene);
        screenStale_ = false;
    }

    // Each turn takes window events, then script commands, then updates the host's services, then
    // runs one Director frame and records its cost. It ends on a quit, when the Director has
    // ended, when the script is done or at the frame limit.
    void loop() {
        Director& director = Director::instance();
        std::unique_ptr<hosts::ScriptPlayer> player;
        if (scripted_) player = std::make_unique<hosts::ScriptPlayer>(commands_, scriptActions(), hosts::kFixedFrameSeconds);
        // A negative limit means none. A headless run without a script then gets 120 frames, while
        // a scripted one goes on until its player has finished.
        long limit = options_.frames;
        if (limit < 0 && options_.headless && !scripted_) limit = kHeadlessDefaultFrames;
        long frame = 0;
        auto last = std::chrono::steady_clock::now();
        while (!quit_ && !director.isEnded() && (limit < 0 || frame < limit)) {
            if (window_) handleWindowEvents();
            if (player) {
                player->beforeFrame();
                // The commands just played may have asked to quit, so this is checked at once and
                // no further frame is run after the last command.
                if (quit_ || player->finished()) break;
                stats_.setScriptLine(player->currentLine());
            }
            const auto now = std::chrono::steady_clock::now();
            // Scripted and headless runs get the same time step every frame whatever the machine's
            // speed, so they can be repeated. A window run uses the time really passed.
            const float hostDt = scripted_ || options_.headless ? float(hosts::kFixedFrameSeconds)
                                                                : std::chrono::duration<float>(now - last).count();
            last = now;
            // The host's services (toasts, dialogs, bridge requests) get their frame here.
            if (hosts::HostServices* host = hosts::hostServices()) host->update(hostDt);

            // Drawing only for shots: the frame still runs (scheduler, actions, touches, canvases
            // drawn by the game), only the screen's draw is left out.
            const bool draw = !drawShotsOnly_ || screen_->pendingScreenshots() > 0;
            // Set again every frame, because a shot may be asked for at any time. With a null
            // renderer the frame runs but the screen is not drawn.
            director.setFrameRenderer(draw ? screen_.get() : nullptr);

            const auto start = std::chrono::steady_clock::now();
            const double startCpuMs = hosts::threadCpuMs();
            // Both counts are compared again after the frame to learn whether it was drawn and
            // whether a picture was taken in it.
            const uint64_t drawnBefore = screen_->framesDrawn();
            const size_t shotsBefore = screen_->screenshots().size();
            director.mainLoop();
            if (screen_->pendingScreenshots() > 0) screen_->takePendingScreenshots(); // paused: no frame drawn
            const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double cpuMs = hosts::threadCpuMs() - startCpuMs;
            // Drawing only for shots, only the frames drawn are measured.
            if (screen_->framesDrawn() > drawnBefore || !drawShotsOnly_) {
                // Asked after mainLoop, which may have changed the scene.
                const Scene* shown = director.runningScene();
                stats_.addFrame(wallMs, cpuMs, screen_->lastFrameStats().drawCalls,
                                shown ? hosts::RunStats::screenOf(*shown) : "-",
                                screen_->screenshots().size() > shotsBefore);
            }
            // Counts frames that were run, including those left out of the timing above.
            stats_.countFrameRun();
            releaseCodeWhenQuietAgain(wallMs);
            // A paused frame does not touch the flag, so it keeps telling whether the last live
            // frame was drawn.
            if (!director.isPaused()) screenStale_ = !draw;
            ++frame;
        }
        // The last frame may have left the renderer null, so it is put back.
        director.setFrameRenderer(screen_.get());
        // A shot asked for by the last command still gets its picture.
        if (screen_->pendingScreenshots() > 0) screen_->takePendingScreenshots();
    }

    // A busy frame (a build, pictures decoded, shaders made: more than half a frame's time) runs
    // code that quiet frames do not, the GL driver's shader compiler most of all. Half a second
    // of quiet frames later, the pages of that code go back to the system (about a millisecond);
    // whatever runs again maps them again from the file cache.
    void releaseCodeWhenQuietAgain(double wallMs) {
        // A frame of 12 ms arms the release, and the 30th quiet frame after it carries it out.
        // Another busy frame in between starts the count from 0 again. Each release clears the
        // flag, so a long quiet stretch causes just one.
        if (wallMs > kBusyFrameMs) {
            codeReleaseDue_ = true;
            quietFrames_ = 0;
        } else if (codeReleaseDue_ && ++quietFrames_ >= kQuietFramesBeforeCodeRelease) {
            LibraryCode::releaseResidentPages();
            codeReleaseDue_ = false;
        }
    }

    // A failure does not stop the rest: the pictures, the statistics and the learned screen
    // pictures are each dealt with, and one failure among them makes the status 1.
    int finish() {
        int status = 0;
        for (const auto& [path, ok] : screen_->screenshots()) {
            if (!ok) status = 1;
            else log("belvora: wrote %s", path.c_str());
        }
        if (!options_.statsPath.empty()) {
            // Peak memory and copy counts are totals for the run, so they are read once here, just
            // before the JSON is made.
            stats_.setTexturePeakBytes(Texture2D::peakBytes());
            const FramePrefixCache::Counts& copies = screen_->renderer().framePrefixCache().counts();
            stats_.setFrameCopies(copies.framesFromCopy, copies.copiesTaken);
            const std::string json = stats_.toJson();
            if (!writeFileAtomically(options_.statsPath, json)) status = 1;
        }
        if (!options_.learnScreenPicturesPath.empty() &&
            !game::LoadingLayer::writeLearnedScreenPictures(options_.learnScreenPicturesPath))
            status = 1;
        return status;
    }

    // Lets go of scenes first, then the game, then the shared caches and last the renderer. All
    // this happens while the GL context is still alive, as textures and programs need it to be
    // released.
    void tearDown() {
        Director& director = Director::instance();
        director.reset();
        app_.reset();
        hosts::setHostServices(nullptr);
        EditBox::setKeyboardListener({});
        TextureCache::instance().removeAll();
        ProgramCache::instance().removeAll();
        screen_.reset();
    }

    RunnerOptions options_;
    std::vector<hosts::ScriptCommand> commands_;
    bool scripted_ = false;
    bool drawShotsOnly_ = false; // headless script: the screen is drawn only for shots
    bool screenStale_ = false;   // the last frame was not drawn
    // Declared ahead of `screen_` and `app_`: members are destroyed in reverse order, so the
    // context outlives them even when run returns early and tearDown is skipped.
    std::unique_ptr<HeadlessContext> headless_;
    std::unique_ptr<SdlWindow> window_;
    // Points into `headless_` or `window_` and owns nothing.
    GraphicsContext* context_ = nullptr;
    std::unique_ptr<SceneRenderer> screen_;
    std::unique_ptr<Application> app_;
    hosts::RunStats stats_;
    // Built while later members such as `quit_` are not initialised yet. That works because the
    // callbacks only store `this` and read the members when called.
    hosts::HostInput hostInput_ = makeHostInput();
    bool quit_ = false;
    bool inBackground_ = false;
    static constexpr double kBusyFrameMs = 8;
    static constexpr int kQuietFramesBeforeCodeRelease = 30;
    bool codeReleaseDue_ = true; // the start is the busiest of all
    int quietFrames_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Comes before the options and strings below are built.
    engine::ProcessHeap::useOneArena();
    RunnerOptions options;
    std::string error;
    // Errors go to stderr with status 2; help that was asked for goes to stdout with status 0.
    if (!hosts::parseRunnerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "belvora: %s\n%s", error.c_str(), hosts::runnerUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(hosts::runnerUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("belvora 0.1");
        return 0;
    }
    return Runner(options).run();
}
