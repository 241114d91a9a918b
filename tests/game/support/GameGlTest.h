#pragma once
// A fixture for game tests that draw nodes on the headless GL context and read the pixels back.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/support/GlTestContext.h"

namespace engine {
class SilentAudioBackend;
}

namespace gametest {

/// A GL test with its own renderer, shared with canvas nodes while the test runs. `render` draws a node into a fresh canvas in the canvas's
/// own coordinates (origin bottom-left) and returns the pixels, top row first, premultiplied.
/// The autorelease pool is drained after each test.
class GameGlTest : public testsupport::GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Draws `node` (its own position, scale and children) into a `width` × `height` canvas
    /// cleared to `clear` and reads it back.
    engine::Image render(engine::Node* node, int width, int height, engine::Color4F clear = {0, 0, 0, 0});

    /// A texture of the picture `image` (straight alpha) with nearest-pixel filtering, so each
    /// texel lands on whole canvas pixels.
    static engine::RefPtr<engine::Texture2D> pixelTexture(const engine::Image& image);

    engine::Renderer& renderer() { return *renderer_; }

    /// Sets up the stage the model tests draw on: a reset director on a fixed 1/60 s clock with
    /// a 768 × 1152 screen and design, the built assets found through `searchPaths`, silent
    /// audio and fresh game state. Returns the silent backend, which records every call.
    static engine::SilentAudioBackend* setUpDesignStage(
        const std::vector<std::string>& searchPaths = {"image", "datalist", "particles"});

    /// Undoes `setUpDesignStage`: fresh game state and a reset director. Call it after releasing
    /// the test's nodes and before `GameGlTest::TearDown`.
    static void tearDownDesignStage();

private:
    std::unique_ptr<engine::Renderer> renderer_;
};

} // namespace gametest
