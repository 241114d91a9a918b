/*
 * A visible marker flushes the renderer when visited; a hidden one does nothing, and neither
 * visits any children.
 */
#include "game/play/FrameCopyCut.h"

#include "engine/render/Renderer.h"

namespace game {

FrameCopyCut* FrameCopyCut::create() {
    return engine::createWith(new FrameCopyCut, [](FrameCopyCut* cut) { return cut->init(); });
}

void FrameCopyCut::visit(engine::Renderer& renderer, const engine::AffineTransform&) {
    if (isVisible()) renderer.flush();
}

} // namespace game
