// Bunnymark through the batching renderer: N moving 32 × 32 textured quads, alpha blended, into
// an 800 × 450 headless target, glFinish every frame. 20 warm-up frames, then 100 timed frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace {

using namespace engine;

constexpr int kWidth = 800, kHeight = 450, kSize = 32;
constexpr unsigned kSeed = 20240601;

struct Bunny {
    float x, y, vx, vy;
    Color4B color;
};

// Positions are lower-left corners with y up, so x stays within 0 to 768 and y within 0 to 418.
// Speeds are in points per frame, not per second, so a slow machine moves the quads exactly as a
// fast one does.
void step(std::vector<Bunny>& bunnies) {
    for (Bunny& b : bunnies) {
        b.vy -= 0.5f;
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 0 || b.x > kWidth - kSize) { b.vx = -b.vx; b.x = b.x < 0 ? 0 : float(kWidth - kSize); }
        // The floor gives back 85 % of the speed: landing at vy = -10 leaves at 8.5. The top edge
        // stops the quad instead, and gravity pulls it down on the next step.
        if (b.y < 0) { b.vy = -b.vy * 0.85f; b.y = 0; }
        if (b.y > kHeight - kSize) { b.vy = 0; b.y = float(kHeight - kSize); }
    }
}

void drawFrame(Renderer& renderer, const std::vector<Bunny>& bunnies, Texture2D* texture, GLProgram* program) {
    bench::drawFrame(renderer, kWidth, kHeight, [&] {
        for (const Bunny& b : bunnies) {
            V3F_C4B_T2F_Quad q;
            // v is 1 along the bottom edge and 0 along the top, so the first row of the texture is
            // drawn uppermost.
            q.bl = {b.x, b.y, 0, b.color, 0, 1};
            q.br = {b.x + kSize, b.y, 0, b.color, 1, 1};
            q.tl = {b.x, b.y + kSize, 0, b.color, 0, 0};
            q.tr = {b.x + kSize, b.y + kSize, 0, b.color, 1, 0};
            renderer.drawQuad(q, texture, program, BlendFunc::premultiplied());
        }
    });
}

void BM_Bunnymark(benchmark::State& state) {
    if (!bench::useHeadlessContext(state, kWidth, kHeight)) return;
    const int count = int(state.range(0));
    std::printf("bunnymark seed: %u\n", kSeed);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Bunny> bunnies(static_cast<size_t>(count));
    // Braced initializers are evaluated left to right, so the random draws go to x, y, vx, vy and
    // red in that order.
    for (Bunny& b : bunnies)
        b = {unit(random) * (kWidth - kSize), unit(random) * (kHeight - kSize), unit(random) * 8 - 4,
             unit(random) * 5 - 2.5f, {uint8_t(128 + 127 * unit(random)), 255, 255, 255}};
    // This reference keeps the texture alive through the timed frames, as drawFrame gets only a
    // raw pointer.
    RefPtr<Texture2D> texture = bench::createDiscTexture(kSize);
    GLProgram* program = ProgramCache::instance().program(programkeys::positionTextureColor);
    Renderer renderer;

    bench::timeFrames(state, renderer, [&] {
        step(bunnies);
        drawFrame(renderer, bunnies, texture.get(), program);
    });
    state.counters["quads"] = count;
}

BENCHMARK(BM_Bunnymark)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
