// Bunnymark with Sprite nodes: N copies of one 32 × 32 textured sprite bouncing in an 800 × 450
// headless view, alpha blended, no vsync, glFinish every frame. 20 warm-up frames, then 100
// timed frames; reports ms per frame and draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr int kWidth = 800, kHeight = 450, kSize = 32;
constexpr unsigned kSeed = 20240611;

struct Velocity {
    float x, y;
};

// velocities[i] belongs to the i-th child, so the order and number of root's children must not
// change after setup.
void step(Node& root, std::vector<Velocity>& velocities) {
    const float half = kSize / 2.f;
    size_t i = 0;
    for (Node* sprite : root.children()) {
        Velocity& v = velocities[i++];
        Vec2 p = sprite->position();
        v.y -= 0.5f;
        p.x += v.x;
        p.y += v.y;
        // The position is the sprite's centre, so the limits lie half a sprite inside the view: 16
        // to 784 in x and 16 to 434 in y. Clamping as well as reversing keeps a sprite from
        // sticking beyond the edge.
        if (p.x < half || p.x > kWidth - half) { v.x = -v.x; p.x = p.x < half ? half : kWidth - half; }
        if (p.y < half) { v.y = -v.y * 0.85f; p.y = half; }
        if (p.y > kHeight - half) { v.y = 0; p.y = kHeight - half; }
        sprite->setPosition(p);
    }
}

void drawFrame(Renderer& renderer, Node& root) {
    bench::drawFrame(renderer, kWidth, kHeight, [&] { root.visit(renderer, AffineTransform::identity()); });
}

void BM_SpriteBunnymark(benchmark::State& state) {
    if (!bench::useHeadlessContext(state, kWidth, kHeight)) return;
    const int count = int(state.range(0));
    std::printf("sprite bunnymark seed: %u\n", kSeed);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> unit(0, 1);
    RefPtr<Texture2D> texture = bench::createDiscTexture(kSize);
    RefPtr<Node> root = Node::create();
    std::vector<Velocity> velocities;
    // Each pass adds one child and one velocity together, which sets up the pairing that step
    // relies on.
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(kSize / 2.f + unit(random) * (kWidth - kSize), kSize / 2.f + unit(random) * (kHeight - kSize));
        sprite->setColor({uint8_t(128 + 127 * unit(random)), 255, 255});
        root->addChild(sprite);
        velocities.push_back({unit(random) * 8 - 4, unit(random) * 5 - 2.5f});
    }
    // Empties the pool before timing starts, so releasing the setup's temporary references is not
    // measured. The RefPtr holds root through this.
    AutoreleasePool::shared().drain();
    Renderer renderer;

    bench::timeFrames(state, renderer, [&] {
        step(*root, velocities);
        drawFrame(renderer, *root);
    });
    state.counters["sprites"] = count;
    // Removes the sprites while the renderer still exists. Locals are destroyed in reverse order,
    // so leaving this to root's destructor would run it after the renderer had gone.
    root->removeAllChildren();
}

BENCHMARK(BM_SpriteBunnymark)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
