// The play scene's tool bar and copy mode's target panel on the headless context at 720 × 1280,
// as the whole-game script plays them: the frames where something appears, goes, moves or fades
// over the princess. Every frame ends with glFinish, so the GL's own work is on the clock. Set
// LP_NUM_THREADS to choose how many threads Mesa's software GL fills pixels with.
//
// Free mode (started as `belvora --scene play`), once the curtain has gone:
// "opening_longest_ms", the longest frame of the bar's opening scroll and the frames after it (the
// page dots take their selection); "idle_median_ms", the median of 100 frames with nothing touched;
// "tool_opens_longest_ms", the longest frame while a tap on the lips tool folds the side menu,
// lifts the icon and opens its details table; "swipes_longest_ms" and "swipes_median_ms", seven
// page turns to the last page with half a second after each. Copy mode (level 1, entered behind
// the curtain): "panel_longest_ms", the longest frame from the curtain's end through the panel's
// first shrink into the corner, a tap that grows it back and a tap that shrinks it again;
// "panel_longest_at" is that frame, counted from the curtain's end (the grow's tap is frame 240, the
// shrink's 301); "panel_idle_median_ms", the median of 100 frames of the shrunk panel. "copies_taken" counts the
// renderer's new copies of the frame's opening over all of it.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "game/play/MainGameLayer.h"

namespace {

using bench::assetFolder;
using bench::frameMs;
using bench::curtainShown;
using bench::designToPixels;

using namespace engine;

constexpr int kWidth = 720, kHeight = 1280;

// Runs `count` frames and adds their times to `times`.
void runFrames(int count, std::vector<double>& times) {
    for (int i = 0; i < count; ++i) times.push_back(frameMs());
}

double longest(const std::vector<double>& times) {
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

double median(std::vector<double> times) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Frames until the curtain has gone (at most `limit`).
void runWhileCurtainShown(int limit) {
    for (int i = 0; i < limit && curtainShown(); ++i) frameMs();
}

game::MainGameLayer* playScene() {
    for (Node* child : Director::instance().runningScene()->children())
        if (auto* layer = dynamic_cast<game::MainGameLayer*>(child)) return layer;
    return nullptr;
}

// A tap as the script plays one: down in one frame, up before the next.
void tap(Vec2 design, std::vector<double>& times) {
    Director& director = Director::instance();
    director.dispatchTouchBegan(0, designToPixels(design));
    times.push_back(frameMs());
    director.dispatchTouchEnded(0, designToPixels(design));
}

// A finger drawn from `from` to `to` over 18 frames (0.3 s), then lifted.
void drag(Vec2 from, Vec2 to, std::vector<double>& times) {
    Director& director = Director::instance();
    director.dispatchTouchBegan(0, designToPixels(from));
    times.push_back(frameMs());
    constexpr int kSteps = 18;
    for (int i = 1; i <= kSteps; ++i) {
        director.dispatchTouchMoved(0, designToPixels(from.lerp(to, float(i) / kSteps)));
        if (i < kSteps) times.push_back(frameMs());
    }
    director.dispatchTouchEnded(0, designToPixels(to));
}

void BM_ToolBar(benchmark::State& state) {
    ProcessHeap::useOneArena(); // as the game's hosts start, before the GL's threads
    if (!bench::useHeadlessContext(state, kWidth, kHeight)) return;
    HeadlessContext* context = bench::headlessContext(kWidth, kHeight);
    const bench::DataFolder data("toolbar");
    SceneRenderer screen(*context);
    std::unique_ptr<Application> app = bench::startGame(screen, kWidth, kHeight, data.path(), assetFolder());
    if (!app) return state.SkipWithError("the game did not start");
    Director& director = Director::instance();

    std::vector<double> opening, idle, toolOpens, swipes, panel, panelIdle;
    unsigned copiesBefore = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) frameMs(); // the curtain comes down over the start screen
        runWhileCurtainShown(600);
        copiesBefore = screen.renderer().framePrefixCache().counts().copiesTaken;
        runFrames(90, opening);
        runFrames(100, idle);
        tap({384, 108}, toolOpens);
        runFrames(90, toolOpens);
        for (int turn = 0; turn < 7; ++turn) {
            drag({600, 108}, {400, 108}, swipes);
            runFrames(30, swipes);
        }
        game::MainGameLayer* shown = playScene();
        if (!shown) return state.SkipWithError("no play scene");
        game::LoadingLayer::create()->setCurrentAndNextLayer(shown, new game::MainGameLayer(0));
        for (int i = 0; i < 60; ++i) frameMs();
        runWhileCurtainShown(600);
        runFrames(240, panel); // large, then shrinking into the corner
        tap({150, 346}, panel); // the small panel grows back
        runFrames(60, panel);
        tap({384, 600}, panel); // and shrinks again
        runFrames(60, panel);
        runFrames(100, panelIdle);
    }
    state.counters["opening_longest_ms"] = longest(opening);
    state.counters["idle_median_ms"] = median(idle);
    state.counters["tool_opens_longest_ms"] = longest(toolOpens);
    state.counters["swipes_longest_ms"] = longest(swipes);
    state.counters["swipes_median_ms"] = median(swipes);
    state.counters["panel_longest_ms"] = longest(panel);
    state.counters["panel_longest_at"] =
        double(std::max_element(panel.begin(), panel.end()) - panel.begin());
    state.counters["panel_idle_median_ms"] = median(panelIdle);
    state.counters["copies_taken"] = screen.renderer().framePrefixCache().counts().copiesTaken - copiesBefore;
    director.setFrameRenderer(nullptr);
}

BENCHMARK(BM_ToolBar)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
