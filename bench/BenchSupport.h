#pragma once
// What the benchmarks share: the headless GL context, a round test texture and the frame-timing
// loop of the bunnymarks.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/base/Ref.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace bench {

/// Untimed frames before the timed ones, and the timed frames, per benchmark iteration.
constexpr int kWarmUpFrames = 20, kTimedFrames = 100;

/// The process's one headless GL context, made at the size of the first call (later sizes are
/// ignored); null when the platform has none.
engine::HeadlessContext* headlessContext(int width, int height);

/// Makes the shared context current; without one the benchmark is skipped and false returned.
bool useHeadlessContext(benchmark::State& state, int width, int height);

/// A `size` × `size` texture of a mostly opaque disc with a faint colour ramp, clear outside.
engine::RefPtr<engine::Texture2D> createDiscTexture(int size);

/// One frame into the whole `width` × `height` target: begins it cleared to dark blue, runs
/// `draw`, ends it and waits for the GL to finish.
void drawFrame(engine::Renderer& renderer, int width, int height, const std::function<void()>& draw);

/// Each benchmark iteration runs `frame` kWarmUpFrames times, then kTimedFrames times on the
/// clock; reports "ms_per_frame" (wall time), "engine_cpu_ms_per_frame" (CPU time of the
/// calling thread, GL driver work done on it included) and "draw_calls_per_frame" (the
/// renderer's last frame after each timed one).
void timeFrames(benchmark::State& state, const engine::Renderer& renderer, const std::function<void()>& frame);

} // namespace bench
