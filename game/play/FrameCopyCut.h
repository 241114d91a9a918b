#pragma once
// A marker in the play scene's drawing order where the renderer's copy of the frame stops.
#include "engine/scene/Node.h"

namespace game {

/// Draws nothing; where it is visited, the renderer sends what it has queued and its copy of the
/// frame's repeated opening ends. What is drawn after it (the tool bar's details table and the
/// menus above it) is drawn every frame, so that a part of it that appears, goes or moves changes
/// nothing the copy holds, and the layers below (the background, the princess, the bar) are not
/// drawn again for it.
class FrameCopyCut : public engine::Node {
public:
    /// A new, autoreleased marker, or null.
    static FrameCopyCut* create();

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    FrameCopyCut() = default;
};

} // namespace game
