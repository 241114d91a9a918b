#pragma once
// The engine's frame as every host sets it up once its GL context exists.
#include <memory>

namespace engine {
class GraphicsContext;
class SceneRenderer;
} // namespace engine

namespace hosts {

/// How long one frame of a scripted or headless run takes on its fixed clock.
constexpr double kFixedFrameSeconds = 1.0 / 60.0;

/// Readies the engine to draw the game into `context`: game pictures and fonts found by name,
/// the texture peak counted from now, the director's frame the context's drawable size on a fixed
/// 1/60 s clock (`fixedClock`) or real time, and a scene renderer drawing its frames, with the
/// copy of each frame's unchanged opening unless `drawInFull`. Returns the renderer, which the
/// host keeps for as long as the director draws.
std::unique_ptr<engine::SceneRenderer> setUpFrame(engine::GraphicsContext& context, bool fixedClock, bool drawInFull);

} // namespace hosts
