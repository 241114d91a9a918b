#pragma once
// A marker in the play scene's drawing order where the renderer's copy of the frame stops.
#include "engine/scene/Node.h"

namespace game {

/// Draws nothing; where it is visited, the renderer sends what it has queued and its copy of the
/// frame's repeated opening ends. What the scene draws above it (the tool bar, its details table,
/// the menus, the target panel) is drawn every frame, so that a part of it that appears, moves or
/// fades changes no pixel of that copy: the layers below (the background and the princess) are
/// never drawn again for it.
class FrameCopyCut : public engine::Node {
public:
    /// A new, autoreleased marker, or null.
    static FrameCopyCut* create();

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    FrameCopyCut() = default;
};

} // namespace game
