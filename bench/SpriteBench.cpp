// Bunnymark with Sprite nodes: N copies of one 32 × 32 textured sprite bouncing in an 800 × 450
// headless view, alpha blended, no vsync, glFinish every frame. 20 warm-up frames, then 100
// timed frames; reports ms per frame and draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr int kWidth = 800, kHeight = 450, kSize = 32;
constexpr int kWarmUpFrames = 20, kTimedFrames = 100;
constexpr unsigned kSeed = 20240611;

struct Velocity {
    float x, y;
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

void step(Node& root, std::vector<Velocity>& velocities) {
    const float half = kSize / 2.f;
    size_t i = 0;
    for (Node* sprite : root.children()) {
        Velocity& v = velocities[i++];
        Vec2 p = sprite->position();
        v.y -= 0.5f;
        p.x += v.x;
        p.y += v.y;
        if (p.x < half || p.x > kWidth - half) { v.x = -v.x; p.x = p.x < half ? half : kWidth - half; }
        if (p.y < half) { v.y = -v.y * 0.85f; p.y = half; }
        if (p.y > kHeight - half) { v.y = 0; p.y = kHeight - half; }
        sprite->setPosition(p);
    }
}

void drawFrame(Renderer& renderer, Node& root) {
    renderer.beginFrame({0, 0, kWidth, kHeight}, Mat4::orthographic(0, kWidth, 0, kHeight), {0.2f, 0.2f, 0.3f, 1});
    root.visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    glFinish();
}

void BM_SpriteBunnymark(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    context()->makeCurrent();
    const int count = int(state.range(0));
    std::printf("sprite bunnymark seed: %u\n", kSeed);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> unit(0, 1);
    RefPtr<Texture2D> texture = bunnyTexture();
    RefPtr<Node> root = Node::create();
    std::vector<Velocity> velocities;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(kSize / 2.f + unit(random) * (kWidth - kSize), kSize / 2.f + unit(random) * (kHeight - kSize));
        sprite->setColor({uint8_t(128 + 127 * unit(random)), 255, 255});
        root->addChild(sprite);
        velocities.push_back({unit(random) * 8 - 4, unit(random) * 5 - 2.5f});
    }
    AutoreleasePool::shared().drain();
    Renderer renderer;

    double totalMs = 0, drawCalls = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            step(*root, velocities);
            drawFrame(renderer, *root);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedFrames; ++i) {
            step(*root, velocities);
            drawFrame(renderer, *root);
            drawCalls += renderer.lastFrameStats().drawCalls;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames += kTimedFrames;
    }
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["draw_calls_per_frame"] = drawCalls / frames;
    state.counters["sprites"] = count;
    root->removeAllChildren();
}

BENCHMARK(BM_SpriteBunnymark)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
