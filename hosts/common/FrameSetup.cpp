/*
 * Prepares the engine's shared singletons for drawing into one graphics context, then builds the
 * scene renderer that the director draws through. The context must already exist, since its
 * drawable size becomes the director's frame size.
 */
#include "hosts/common/FrameSetup.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"

namespace hosts {

std::unique_ptr<engine::SceneRenderer> setUpFrame(engine::GraphicsContext& context, bool fixedClock, bool drawInFull) {
    engine::Sprite::installTexturePathResolver();
    engine::TextureCache::instance().setPictureStorage(engine::PictureStorage::Trimmed);
    engine::Label::registerGameFonts();
    engine::Texture2D::resetPeakBytes();

    engine::Director& director = engine::Director::instance();
    const engine::PixelSize size = context.drawableSize();
    director.setFrameSize({float(size.width), float(size.height)});
    director.setClock(fixedClock ? engine::Clock::fixedStep(kFixedFrameSeconds) : engine::Clock::realTime());
    auto screen = std::make_unique<engine::SceneRenderer>(context);
    screen->renderer().framePrefixCache().setEnabled(!drawInFull);
    // The director gets only a raw pointer while the caller gets the ownership, so the caller
    // should clear it from the director before destroying the renderer.
    director.setFrameRenderer(screen.get());
    return screen;
}

} // namespace hosts
