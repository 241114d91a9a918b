/*
 * Gives each GL test a renderer of its own and lends it to `RenderTexture` until the test ends.
 * `render` uses that same renderer to draw a node into an offscreen target and read it back, so it
 * works only between `SetUp` and `TearDown`. The stage helpers instead configure process-wide
 * singletons and touch no member, so a test that wants them calls them itself.
 */
#include "game/support/GameGlTest.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/support/GameTest.h"

namespace gametest {

void GameGlTest::SetUp() {
    GlTest::SetUp();
    renderer_ = std::make_unique<engine::Renderer>();
    engine::RenderTexture::setSharedRenderer(renderer_.get());
}

void GameGlTest::TearDown() {
    // Objects waiting in the pool are released while the renderer still exists and is still
    // shared.
    engine::AutoreleasePool::shared().drain();
    engine::RenderTexture::setSharedRenderer(nullptr);
    renderer_.reset();
}

engine::SilentAudioBackend* GameGlTest::setUpDesignStage(const std::vector<std::string>& searchPaths) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setClock(engine::Clock::fixedStep(1.0 / 60.0));
    director.setFrameSize({768, 1152});
    director.setDesignResolution({768, 1152});
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetRoot(BELVORA_ASSET_DIR);
    files.setSearchPaths(searchPaths);
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    // The pointer is taken before the move, because the player owns the backend afterwards;
    // callers only borrow it.
    engine::SilentAudioBackend* silent = backend.get();
    engine::AudioPlayer::instance().setBackend(std::move(backend));
    resetGameState();
    return silent;
}

void GameGlTest::tearDownDesignStage() {
    resetGameState();
    engine::Director::instance().reset();
}

engine::Image GameGlTest::render(engine::Node* node, int width, int height, engine::Color4F clear) {
    engine::RefPtr<engine::RenderTarget> target = engine::RenderTarget::create(width, height);
    // A missing canvas records a failure and yields an empty image, so the test carries on instead
    // of dereferencing null.
    if (!target) {
        ADD_FAILURE() << "no " << width << " x " << height << " canvas";
        return engine::Image();
    }
    target->beginWithClear(*renderer_, clear);
    // With an identity parent transform, a node at (10, 20) is placed 10 right of and 20 above the
    // canvas's bottom-left corner.
    node->visit(*renderer_, engine::AffineTransform::identity());
    target->end();
    return target->readPixels();
}

engine::RefPtr<engine::Texture2D> GameGlTest::pixelTexture(const engine::Image& image) {
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image);
    // Null is passed on to the caller when no texture could be made.
    if (texture) texture->setAliasTexParameters();
    return texture;
}

} // namespace gametest
