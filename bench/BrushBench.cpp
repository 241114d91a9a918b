// A soft 64-pixel brush stamped into a 1024 × 768 canvas along strokes: µs per stamp, batched
// (no draw call or framebuffer switch per stamp), then the cost of reading the canvas back and
// of encoding it as PNG and as JPEG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024, kHeight = 768, kBrush = 64;
constexpr int kStampsPerStroke = 200;
// A fixed seed repeats the same sequence of strokes from run to run.
constexpr unsigned kSeed = 20240612;

RefPtr<Texture2D> softBrush() {
    Image image(kBrush, kBrush);
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            // Measures from pixel centres, scaled so that the brush's edge lies at 1. Columns 0
            // and 63 give about -0.984 and 0.984, which keeps the brush symmetrical.
            const float dx = (x + 0.5f) / (kBrush / 2.f) - 1, dy = (y + 0.5f) / (kBrush / 2.f) - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // In the corners r reaches about 1.39, and the clamp turns the negative result into
            // full transparency.
            const float alpha = std::clamp(1 - r, 0.f, 1.f);
            // Squaring makes the edge fade out softly: halfway out, alpha 0.5 is stored as 63
            // rather than 127.
            image.setPixel(x, y, {255, 255, 255, uint8_t(alpha * alpha * 255)});
        }
    return Texture2D::createWithImage(image);
}

// A canvas with a few strokes on it, shared by the benchmarks.
struct Fixture {
    RefPtr<RenderTexture> canvas;
    RefPtr<Sprite> brush;
    // Shared by all the benchmarks, so the strokes one of them draws depend on how many were drawn
    // before it.
    std::mt19937 random{kSeed};

    // Builds the canvas and brush on the first call and reports whether drawing is possible.
    // Without a context nothing is built, and a later call tries again.
    bool ready() {
        if (canvas) return true;
        HeadlessContext* context = bench::headlessContext(64, 64);
        if (!context) return false;
        // The context must be current before the canvas and the brush texture are created, since
        // both need the GL.
        context->makeCurrent();
        std::printf("brush bench seed: %u\n", kSeed);
        canvas = RenderTexture::create(kWidth, kHeight);
        brush = Sprite::createWithTexture(softBrush().get());
        // The RefPtrs above already hold the canvas and brush, so draining the pool does not free
        // them.
        AutoreleasePool::shared().drain();
        canvas->clear(1, 1, 1, 1);
        return canvas && brush;
    }
    // One stroke of kStampsPerStroke stamps along a random line, in one begin/end.
    unsigned stroke() {
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight);
        // Braced lists evaluate from left to right, so the random numbers are drawn in a fixed
        // order: x before y, start before end.
        const Vec2 from{x(random), y(random)}, to{x(random), y(random)};
        brush->setColor({uint8_t(random() % 256), uint8_t(random() % 256), 200});
        Renderer& renderer = RenderTexture::renderer();
        canvas->begin();
        // Read inside begin and end, and again after end, so the difference also counts draws
        // issued while the canvas is being closed.
        const unsigned before = renderer.frameStats().drawCalls;
        for (int i = 0; i < kStampsPerStroke; ++i) {
            // Stamps are evenly spaced from the start up to 199/200 of the way; the end point
            // itself gets none.
            brush->setPosition(from.lerp(to, float(i) / kStampsPerStroke));
            brush->visit(renderer, AffineTransform::identity());
        }
        canvas->end();
        return renderer.frameStats().drawCalls - before;
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_BrushStamps(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    unsigned drawCalls = 0;
    long strokes = 0;
    double wallUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawCalls += f.stroke();
        // Waits for the GL inside the timed span; otherwise the figure would cover little more
        // than queueing.
        glFinish();
        wallUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++strokes;
    }
    // The lower bound of 1 avoids a division by zero if no stroke was run.
    const double stamps = double(std::max(1L, strokes) * kStampsPerStroke);
    state.SetItemsProcessed(strokes * kStampsPerStroke);
    state.counters["us_per_stamp"] = wallUs / stamps; // queueing and software rasterising
    state.counters["draw_calls_per_stroke"] = double(drawCalls) / double(std::max(1L, strokes));
}

void BM_CanvasReadBack(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // Puts a stroke on the canvas so that the image read back is not blank even when this
    // benchmark runs alone.
    f.stroke();
    for (auto _ : state) benchmark::DoNotOptimize(f.canvas->newImage());
}

void BM_CanvasEncode(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // The canvas is cleared only when it is built, so these ten strokes go on top of any left by
    // earlier benchmarks. The encoded size can therefore change with the selection of benchmarks.
    for (int i = 0; i < 10; ++i) f.stroke();
    // Read back once, outside the loop, so that the loop times encoding alone.
    const Image image = f.canvas->newImage();
    // The benchmark's argument picks the format: 0 is PNG, 1 is JPEG at quality 90.
    const bool png = state.range(0) == 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> encoded = png ? image.encodePng() : image.encodeJpeg(90);
        // The image does not change between iterations, so the last size stands for them all.
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetLabel(png ? "png" : "jpeg");
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(BM_BrushStamps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
