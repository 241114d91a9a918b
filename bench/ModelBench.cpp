// The model's hot paths on the headless context: a finger stroke across the lips (stamps per
// second), one recomposition of the lip layer, and the hair's one-pixel probe.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchSupport.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/GLHeaders.h"
#include "engine/scene/Director.h"
#include "game/model/ModelSprite.h"

namespace {

using bench::assetFolder;

using engine::Vec2;

// One GL context and one medium-skin model with the lipgloss brush, shared by every benchmark.
struct Setup {
    engine::RefPtr<game::ModelSprite> model;

    Setup() {
        engine::HeadlessContext* context = bench::headlessContext(256, 256);
        if (!context || !context->makeCurrent()) return;
        auto& director = engine::Director::instance();
        director.setFrameSize({768, 1152});
        director.setDesignResolution({768, 1152});
        engine::FileUtils::instance().setAssetRoot(assetFolder());
        engine::FileUtils::instance().setSearchPaths({"image", "datalist", "particles"});
        engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
        model = game::ModelSprite::createBySkin(game::ModelSkinMedium);
        if (model) model->refreshDragPen({230, 40, 120}, false, false, 20);
        engine::AutoreleasePool::shared().drain();
    }
};

Setup& setup() {
    static Setup shared;
    return shared;
}

// Strokes of 8 points (a finger move between two frames) back and forth across the lips: each
// is two stamps into the lip canvas and two into the sparkle canvas, and two recompositions.
void BM_LipStroke(benchmark::State& state) {
    game::ModelSprite* model = setup().model.get();
    if (!model) return state.SkipWithError("no GL context or model");
    const Vec2 left{344, 569}, right{424, 569}; // screen points on the lips
    Vec2 prev = left;
    float direction = 1;
    for (auto _ : state) {
        Vec2 cur = prev + Vec2{8 * direction, 0};
        if (cur.x > right.x || cur.x < left.x) direction = -direction, cur = prev + Vec2{8 * direction, 0};
        model->recordLipglossBrush(prev, cur);
        prev = cur;
    }
    glFinish();
    state.counters["stamps/s"] = benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_LipStroke);

void BM_LipRecomposition(benchmark::State& state) {
    game::ModelSprite* model = setup().model.get();
    if (!model) return state.SkipWithError("no GL context or model");
    for (auto _ : state) model->refreshLipglossRender();
    glFinish();
}
BENCHMARK(BM_LipRecomposition);

void BM_HairProbe(benchmark::State& state) {
    game::ModelSprite* model = setup().model.get();
    if (!model) return state.SkipWithError("no GL context or model");
    bool inside = false;
    for (auto _ : state) benchmark::DoNotOptimize(inside = model->isInHairByPoint({385, 900}));
    if (!inside) state.SkipWithError("the probe missed the hair");
}
BENCHMARK(BM_HairProbe);

} // namespace

BENCHMARK_MAIN();
