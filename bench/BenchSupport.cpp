/*
 * Gives the benchmarks a shared GL context, a test texture and a way to time frames. A benchmark
 * first makes the context current, then passes timeFrames a callback that typically draws through
 * drawFrame. Sums run over all iterations and are divided by the timed frames at the end.
 */
#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <memory>

#include <time.h>

#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"

namespace bench {
namespace {

// CPU time of the calling thread (the engine's own thread), in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

engine::HeadlessContext* headlessContext(int width, int height) {
    // Creation is tried once; a null result is kept and returned to later callers as well.
    static std::unique_ptr<engine::HeadlessContext> shared = engine::HeadlessContext::create(width, height);
    return shared.get();
}

bool useHeadlessContext(benchmark::State& state, int width, int height) {
    engine::HeadlessContext* context = headlessContext(width, height);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return false;
    }
    context->makeCurrent();
    return true;
}

engine::RefPtr<engine::Texture2D> createDiscTexture(int size) {
    engine::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2;
            // Compares squared distances, which avoids a square root: at size 64 a pixel is inside
            // when the sum is below 1024.
            const bool inside = dx * dx + dy * dy < (size / 2) * (size / 2);
            image.setPixel(x, y, {255, uint8_t(200 + y), uint8_t(150 + x), uint8_t(inside ? 220 : 0)});
        }
    return engine::Texture2D::createWithImage(image);
}

void drawFrame(engine::Renderer& renderer, int width, int height, const std::function<void()>& draw) {
    renderer.beginFrame({0, 0, width, height}, engine::Mat4::orthographic(0, float(width), 0, float(height)),
                        {0.2f, 0.2f, 0.3f, 1});
    draw();
    renderer.endFrame();
    // Waits for the GL, so that a frame's wall time covers its drawing and not just the queueing
    // of commands.
    glFinish();
}

void timeFrames(benchmark::State& state, const engine::Renderer& renderer, const std::function<void()>& frame) {
    double totalMs = 0, cpuMs = 0, drawCalls = 0;
    int frames = 0;
    for (auto _ : state) {
        // The warm-up runs before the clocks are read, so the counters leave it out. The benchmark
        // library's own time for the iteration still includes it.
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedFrames; ++i) {
            frame();
            drawCalls += renderer.lastFrameStats().drawCalls;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // CPU time leaves out waiting and work on other threads, so it can be well below the wall
        // time.
        cpuMs += threadCpuMs() - cpuStart;
        frames += kTimedFrames;
    }
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["engine_cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["draw_calls_per_frame"] = drawCalls / frames;
}

} // namespace bench
