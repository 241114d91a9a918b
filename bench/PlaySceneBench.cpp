// The game's play scene on the headless context at 720 × 1280, as `belvora --headless --scene
// play` runs it: the start-up frames through the curtain (screen builds), then frames of the
// finished play scene. Every frame ends with glFinish, so the GL's own work is on the clock.
// Set LP_NUM_THREADS to choose how many threads Mesa's software GL fills pixels with.
//
// Reports for the play scene "ms_per_frame" (mean), "median_ms" and "p99_ms"; for the frames
// under the curtain "curtain_longest_ms" (the longest frame after the first, which builds the
// first screen) and "first_frame_ms"; and "rebuild_longest_ms", the longest frame while the
// play scene is built a second time behind the curtain (its pictures known by then). Then a tour
// through the other screens behind the curtain, each built for the first time there: the level
// presentation ("present_longest_ms"), the start screen that opens the level select
// ("start_longest_ms"; "level_select_opens_ms" is the longest frame after the curtain, when the
// level select opens), the presentation again and copy-mode play ("copy_play_longest_ms").
// "screens_longest_ms" is the longest frame under the curtain of any change, "screens_p99_ms" the
// p99 of all frames under the curtain, and "changes_longest_at_s" how far into its change (in
// seconds of the 60 Hz clock) the longest frame of the changes after start-up fell. For the play frames
// also "max_ms", and "copies_taken" and "frames_from_copy" (the renderer's copy of the frame's
// opening: how often it was taken again, how often drawn). "peak_rss_mb" and "texture_peak_mb"
// are the peaks of the whole run (resident memory, bytes of textures alive). Between the play
// frames and the rebuild, a finger brushes rouge on a cheek for kPaintFrames frames, as a child
// paints: "painting_ms_per_frame" (mean) and "painting_median_ms" (a canvas of the princess
// changes every frame, so her layers cannot all be drawn from the renderer's copy). Then the
// foundation is dragged up from its icon and brushed over the face for as long:
// "foundation_ms_per_frame" and "foundation_median_ms". "cpu_ms_per_frame",
// "painting_cpu_ms_per_frame" and "foundation_cpu_ms_per_frame" are the CPU time of all the
// process's threads (the game's and the GL's rasterizer threads) per frame of the idle play, rouge
// and foundation frames: the work done, which other load on the machine stretches less than the
// frame times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/platform/ProcessHeap.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/render/GLHeaders.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/levels/LevelPresentation.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/StartLayer.h"

namespace {

using bench::assetFolder;
using bench::frameMs;
using bench::curtainShown;
using bench::designToPixels;

using namespace engine;

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kCurtainFrames = 300; // the curtain is gone after about 3.2 s
constexpr int kPlayFrames = 200;
constexpr int kPaintFrames = 240;

// The process's peak resident memory so far (VmHWM), in MiB; 0 where it cannot be read.
double peakResidentMegabytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1) break;
    std::fclose(status);
    return kilobytes / 1024;
}

// CPU time of every thread of the process so far, in ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

// The screen on show: the running scene's one start screen, presentation or play scene.
Layer* shownScreen() {
    Layer* shown = nullptr;
    for (Node* child : Director::instance().runningScene()->children()) {
        if (dynamic_cast<game::MainGameLayer*>(child) || dynamic_cast<game::LevelPresentation*>(child) ||
            dynamic_cast<game::StartLayer*>(child))
            shown = static_cast<Layer*>(child);
    }
    return shown;
}

// Picks the rouge (first tool page) and brushes back and forth across the right cheek.
std::vector<double> paintRouge(double& cpuMsPerFrame) {
    Director& director = Director::instance();
    director.dispatchTouchBegan(0, designToPixels({632, 106}));
    frameMs();
    director.dispatchTouchEnded(0, designToPixels({632, 106}));
    for (int i = 0; i < 96; ++i) frameMs(); // the pen's table opens
    std::vector<double> painting;
    director.dispatchTouchBegan(0, designToPixels({475, 584}));
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < kPaintFrames; ++i) {
        const float phase = float(i % 60) / 60.f;
        const float x = 475 + 50 * (phase < 0.5f ? 2 * phase : 2 - 2 * phase);
        director.dispatchTouchMoved(0, designToPixels({x, 584}));
        painting.push_back(frameMs());
    }
    cpuMsPerFrame = (processCpuMs() - cpuBefore) / kPaintFrames;
    director.dispatchTouchEnded(0, designToPixels({475, 584}));
    return painting;
}

// Drags the foundation up out of its icon (first tool page) and brushes it over the face.
std::vector<double> brushFoundation(double& cpuMsPerFrame) {
    Director& director = Director::instance();
    director.dispatchTouchBegan(0, designToPixels({235, 106}));
    frameMs();
    for (const Vec2 p : {Vec2{235, 160}, Vec2{300, 500}, Vec2{320, 700}}) {
        director.dispatchTouchMoved(0, designToPixels(p));
        frameMs();
    }
    std::vector<double> brushing;
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < kPaintFrames; ++i) {
        const float phase = float(i % 60) / 60.f;
        const float x = 320 + 140 * (phase < 0.5f ? 2 * phase : 2 - 2 * phase);
        director.dispatchTouchMoved(0, designToPixels({x, 700 + float(i % 3) * 10}));
        brushing.push_back(frameMs());
    }
    cpuMsPerFrame = (processCpuMs() - cpuBefore) / kPaintFrames;
    director.dispatchTouchEnded(0, designToPixels({320, 700}));
    for (int i = 0; i < 60; ++i) frameMs(); // the tool bar comes back
    return brushing;
}

// The longest frames of a change of screens behind the curtain.
struct Change {
    double underCurtain = -1; // from the start of the change until the curtain has gone
    double after = -1;        // the new screen's first seconds once the curtain has gone
    int underCurtainAt = 0;   // the frame of `underCurtain`, from the change's first
    std::vector<double> curtainFrames;
};

// Runs kCurtainFrames frames of a change begun in the frame before.
Change runChange() {
    Change change;
    for (int i = 0; i < kCurtainFrames; ++i) {
        const bool covered = curtainShown();
        const double ms = frameMs();
        if (covered) change.curtainFrames.push_back(ms);
        if (covered && ms > change.underCurtain) change.underCurtainAt = i;
        double& longest = covered ? change.underCurtain : change.after;
        longest = std::max(longest, ms);
    }
    return change;
}

// Changes to `next` as the screens do and runs kCurtainFrames frames.
Change changeTo(Layer* next) {
    Layer* shown = shownScreen();
    if (!shown) {
        next->release();
        return Change{};
    }
    game::LoadingLayer::create()->setCurrentAndNextLayer(shown, next);
    return runChange();
}

void BM_PlayScene(benchmark::State& state) {
    ProcessHeap::useOneArena(); // as the game's hosts start, before the GL's threads
    if (!bench::useHeadlessContext(state, kWidth, kHeight)) return;
    HeadlessContext* context = bench::headlessContext(kWidth, kHeight);
    const bench::DataFolder data("playscene");
    SceneRenderer screen(*context);
    std::unique_ptr<Application> app = bench::startGame(screen, kWidth, kHeight, data.path(), assetFolder());
    if (!app) return state.SkipWithError("the game did not start");
    Director& director = Director::instance();

    std::vector<double> curtain, play, painting, foundation;
    Change rebuild;
    double playCpu = 0, paintingCpu = 0, foundationCpu = 0;
    unsigned playCopies = 0, playFromCopy = 0, playPatched = 0, paintingCopies = 0, paintingPatched = 0;
    Change present, start, presentAgain, copyPlay;
    for (auto _ : state) {
        for (int i = 0; i < kCurtainFrames; ++i) curtain.push_back(frameMs());
        const FramePrefixCache::Counts before = screen.renderer().framePrefixCache().counts();
        const double cpuBefore = processCpuMs();
        for (int i = 0; i < kPlayFrames; ++i) play.push_back(frameMs());
        playCpu = (processCpuMs() - cpuBefore) / kPlayFrames;
        const FramePrefixCache::Counts after = screen.renderer().framePrefixCache().counts();
        playCopies = after.copiesTaken - before.copiesTaken;
        playFromCopy = after.framesFromCopy - before.framesFromCopy;
        playPatched = after.framesPatched - before.framesPatched;
        const FramePrefixCache::Counts beforePainting = screen.renderer().framePrefixCache().counts();
        painting = paintRouge(paintingCpu);
        foundation = brushFoundation(foundationCpu);
        const FramePrefixCache::Counts afterPainting = screen.renderer().framePrefixCache().counts();
        paintingCopies = afterPainting.copiesTaken - beforePainting.copiesTaken;
        paintingPatched = afterPainting.framesPatched - beforePainting.framesPatched;
        game::MainGameLayer* shown = nullptr;
        for (Node* child : director.runningScene()->children())
            if (auto* layer = dynamic_cast<game::MainGameLayer*>(child)) shown = layer;
        if (!shown) return state.SkipWithError("no play scene");
        game::LoadingLayer::create()->setCurrentAndNextLayer(
            shown, new game::MainGameLayer(game::MainGameLayer::kFreeModeLevel));
        rebuild = runChange();
        present = changeTo(new game::LevelPresentation(0));
        start = changeTo(new game::StartLayer(true));
        presentAgain = changeTo(new game::LevelPresentation(0));
        copyPlay = changeTo(new game::MainGameLayer(0));
        if (present.underCurtain < 0 || start.underCurtain < 0 || presentAgain.underCurtain < 0 ||
            copyPlay.underCurtain < 0)
            return state.SkipWithError("a screen of the tour is missing");
    }
    double total = 0;
    for (double ms : play) total += ms;
    state.counters["ms_per_frame"] = total / double(play.size());
    state.counters["median_ms"] = percentile(play, 0.5);
    state.counters["p99_ms"] = percentile(play, 0.99);
    state.counters["cpu_ms_per_frame"] = playCpu;
    state.counters["painting_cpu_ms_per_frame"] = paintingCpu;
    state.counters["foundation_cpu_ms_per_frame"] = foundationCpu;
    state.counters["max_ms"] = *std::max_element(play.begin(), play.end());
    state.counters["copies_taken"] = playCopies;
    state.counters["frames_from_copy"] = playFromCopy;
    state.counters["frames_patched"] = playPatched;
    state.counters["painting_copies_taken"] = paintingCopies; // both brushes, their tools opening
    state.counters["painting_frames_patched"] = paintingPatched;
    double paintingTotal = 0;
    for (double ms : painting) paintingTotal += ms;
    state.counters["painting_ms_per_frame"] = paintingTotal / double(painting.size());
    state.counters["painting_median_ms"] = percentile(painting, 0.5);
    double foundationTotal = 0;
    for (double ms : foundation) foundationTotal += ms;
    state.counters["foundation_ms_per_frame"] = foundationTotal / double(foundation.size());
    state.counters["foundation_median_ms"] = percentile(foundation, 0.5);
    state.counters["draw_calls"] = screen.lastFrameStats().drawCalls;
    state.counters["first_frame_ms"] = curtain.front();
    state.counters["curtain_longest_ms"] = *std::max_element(curtain.begin() + 1, curtain.end());
    state.counters["rebuild_longest_ms"] = std::max(rebuild.underCurtain, rebuild.after);
    state.counters["present_longest_ms"] = std::max(present.underCurtain, presentAgain.underCurtain);
    state.counters["start_longest_ms"] = start.underCurtain;
    state.counters["level_select_opens_ms"] = start.after;
    state.counters["copy_play_longest_ms"] = copyPlay.underCurtain;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    state.counters["texture_peak_mb"] = double(Texture2D::peakBytes()) / 1e6;
    state.counters["screens_longest_ms"] =
        std::max({*std::max_element(curtain.begin() + 1, curtain.end()), state.counters["rebuild_longest_ms"].value,
                  present.underCurtain, presentAgain.underCurtain, start.underCurtain, copyPlay.underCurtain});
    // Which frame of its change the longest frame of the changes after start-up was (at 60 Hz:
    // the change begins with the curtain coming down, the build is at about 2.85 s), and the p99
    // of all their frames under the curtain.
    std::vector<double> underCurtain(curtain.begin() + 1, curtain.end());
    const Change* longestChange = &rebuild;
    for (const Change* change : {&rebuild, &present, &start, &presentAgain, &copyPlay}) {
        underCurtain.insert(underCurtain.end(), change->curtainFrames.begin(), change->curtainFrames.end());
        if (change->underCurtain > longestChange->underCurtain) longestChange = change;
    }
    state.counters["changes_longest_at_s"] = longestChange->underCurtainAt / 60.0;
    state.counters["screens_p99_ms"] = percentile(underCurtain, 0.99);
    director.setFrameRenderer(nullptr);
}

BENCHMARK(BM_PlayScene)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
