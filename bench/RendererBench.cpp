// Bunnymark through the batching renderer: N moving 32 × 32 textured quads, alpha blended, into
// an 800 × 450 headless target, glFinish every frame. 20 warm-up frames, then 100 timed frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace {

using namespace engine;

constexpr int kWidth = 800, kHeight = 450, kSize = 32;
constexpr int kWarmUpFrames = 20, kTimedFrames = 100;
constexpr unsigned kSeed = 20240601;

struct Bunny {
    float x, y, vx, vy;
    Color4B color;
};

HeadlessContext* context() {
    static std::unique_ptr<HeadlessContext> shared = HeadlessContext::create(kWidth, kHeight);
    return shared.get();
}

RefPtr<Texture2D> bunnyTexture() {
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - kSize / 2, dy = y - kSize / 2;
            const bool inside = dx * dx + dy * dy < (kSize / 2) * (kSize / 2);
            image.setPixel(x, y, {255, uint8_t(200 + y), uint8_t(150 + x), uint8_t(inside ? 220 : 0)});
        }
    return Texture2D::createWithImage(image);
}

void step(std::vector<Bunny>& bunnies) {
    for (Bunny& b : bunnies) {
        b.vy -= 0.5f;
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 0 || b.x > kWidth - kSize) { b.vx = -b.vx; b.x = b.x < 0 ? 0 : float(kWidth - kSize); }
        if (b.y < 0) { b.vy = -b.vy * 0.85f; b.y = 0; }
        if (b.y > kHeight - kSize) { b.vy = 0; b.y = float(kHeight - kSize); }
    }
}

void drawFrame(Renderer& renderer, const std::vector<Bunny>& bunnies, Texture2D* texture, GLProgram* program) {
    renderer.beginFrame({0, 0, kWidth, kHeight}, Mat4::orthographic(0, kWidth, 0, kHeight), {0.2f, 0.2f, 0.3f, 1});
    for (const Bunny& b : bunnies) {
        V3F_C4B_T2F_Quad q;
        q.bl = {b.x, b.y, 0, b.color, 0, 1};
        q.br = {b.x + kSize, b.y, 0, b.color, 1, 1};
        q.tl = {b.x, b.y + kSize, 0, b.color, 0, 0};
        q.tr = {b.x + kSize, b.y + kSize, 0, b.color, 1, 0};
        renderer.drawQuad(q, texture, program, BlendFunc::premultiplied());
    }
    renderer.endFrame();
    glFinish();
}

void BM_Bunnymark(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    context()->makeCurrent();
    const int count = int(state.range(0));
    std::printf("bunnymark seed: %u\n", kSeed);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Bunny> bunnies(static_cast<size_t>(count));
    for (Bunny& b : bunnies)
        b = {unit(random) * (kWidth - kSize), unit(random) * (kHeight - kSize), unit(random) * 8 - 4,
             unit(random) * 5 - 2.5f, {uint8_t(128 + 127 * unit(random)), 255, 255, 255}};
    RefPtr<Texture2D> texture = bunnyTexture();
    GLProgram* program = ProgramCache::instance().program(programkeys::positionTextureColor);
    Renderer renderer;

    double totalMs = 0, drawCalls = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            step(bunnies);
            drawFrame(renderer, bunnies, texture.get(), program);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedFrames; ++i) {
            step(bunnies);
            drawFrame(renderer, bunnies, texture.get(), program);
            drawCalls += renderer.lastFrameStats().drawCalls;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames += kTimedFrames;
    }
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["draw_calls_per_frame"] = drawCalls / frames;
    state.counters["quads"] = count;
}

BENCHMARK(BM_Bunnymark)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
