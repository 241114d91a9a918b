/*
 * Keeps one renderer alive from SetUp to TearDown, lends it to RenderTexture as a raw pointer, and
 * draws nodes with it into short-lived targets that are read back as images.
 */
#include "game/support/GameGlTest.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/RenderTarget.h"

namespace gametest {

void GameGlTest::SetUp() {
    GlTest::SetUp();
    renderer_ = std::make_unique<engine::Renderer>();
    engine::RenderTexture::setSharedRenderer(renderer_.get());
}

void GameGlTest::TearDown() {
    // Drained while the renderer still exists, since objects freed here may have used it. The
    // shared pointer is cleared before the reset so that it never dangles.
    engine::AutoreleasePool::shared().drain();
    engine::RenderTexture::setSharedRenderer(nullptr);
    renderer_.reset();
}

engine::Image GameGlTest::render(engine::Node* node, int width, int height, engine::Color4F clear) {
    engine::RefPtr<engine::RenderTarget> target = engine::RenderTarget::create(width, height);
    if (!target) {
        ADD_FAILURE() << "no " << width << " x " << height << " canvas";
        return engine::Image();
    }
    target->beginWithClear(*renderer_, clear);
    node->visit(*renderer_, engine::AffineTransform::identity());
    target->end();
    return target->readPixels();
}

engine::RefPtr<engine::Texture2D> GameGlTest::pixelTexture(const engine::Image& image) {
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image);
    if (texture) texture->setAliasTexParameters();
    return texture;
}

} // namespace gametest
