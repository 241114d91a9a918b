#pragma once

namespace engine {

class Scene;

/// Draws one frame of the running scene. The platform layer implements it and installs it in
/// the director; with none installed the director draws nothing.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    /// Draws `scene` (and presents the frame).
    virtual void renderFrame(Scene& scene) = 0;
};

} // namespace engine
