#pragma once
// The runner's demo: every drawing node of the engine on one screen, and a canvas to paint on.
#include "engine/scene/Scene.h"

namespace desktop {

/// Builds the demo scene for a 768 × 1152 design: a title in English and Chinese, sprites with
/// flips and tints, a colour layer, a clipping node, a draw node, a particle system, the eye
/// armature, a table view of swatches, and across the middle a canvas the finger paints with a
/// soft round brush.
engine::Scene* createDemoScene();

} // namespace desktop
