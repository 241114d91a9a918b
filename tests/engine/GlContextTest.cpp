/*
 * Checks the headless OpenGL ES context and the renderer on it through real pixels. The drawing
 * tests bracket each quad with beginFrame() and endFrame() and then read the framebuffer back, so
 * projection, clear colour, blending and row order are judged together. The last test also
 * presents several frames in a row and watches how many stay queued.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

class GlContext : public testsupport::GlTest {};

TEST_F(GlContext, HeadlessContextIsGles2WithStencilAtTheRequestedSize) {
    HeadlessContext* context = testsupport::glContext();
    EXPECT_EQ(context->drawableSize(), (PixelSize{256, 256}));
    EXPECT_TRUE(context->hasStencil());
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("OpenGL ES"), std::string::npos) << version;
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(stencilBits, 8);
}

TEST_F(GlContext, FrameDrawsIntoTheDefaultTargetAndReadsBackTopRowFirst) {
    Renderer renderer;
    // The clear colour is opaque blue, given as floats, so whatever the red band leaves uncovered
    // reads back as blue.
    renderer.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), {0, 0, 1, 1});
    auto white = solidTexture({255, 255, 255, 255});
    // A red band across the top quarter of the screen (high y is the top).
    renderer.drawQuad(quad({0, 192, 256, 64}, {255, 0, 0, 255}), white.get(),
                      ProgramCache::instance().program(programkeys::positionTextureColor), BlendFunc::premultiplied());
    renderer.endFrame();
    const Image shot = renderer.readFramebuffer({0, 0, 256, 256});
    // Row 5 from the top lies near y = 250 in the projection, inside the band from 192 to 256. Row
    // 250 lies near y = 5, where only the clear colour shows. An image read upside down would swap
    // the two results.
    EXPECT_TRUE(colorNear(shot.pixel(10, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(shot.pixel(10, 250), {0, 0, 255, 255}));
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer.lastFrameStats().quads, 1u);
}

TEST_F(GlContext, PresentingWaitsOnceMoreFramesThanAllowedAreQueued) {
    HeadlessContext* context = testsupport::glContext();
    Renderer renderer;
    auto white = solidTexture({255, 255, 255, 255});
    for (int frame = 0; frame < 8; ++frame) {
        // Each frame gets its own green, so the final read shows which frame was drawn last: 7 *
        // 30 = 210, which still fits in a byte.
        const auto green = static_cast<uint8_t>(frame * 30);
        renderer.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), {0, 0, 0, 1});
        renderer.drawQuad(quad({0, 0, 256, 256}, {255, green, 0, 255}), white.get(),
                          ProgramCache::instance().program(programkeys::positionTextureColor), BlendFunc::premultiplied());
        renderer.endFrame();
        context->swapBuffers();
        EXPECT_LE(context->framesInFlight(), HeadlessContext::kFramesInFlight) << "frame " << frame;
    }
    // The exact count is required only of a context that says it bounds its queue; for others the
    // upper limit checked in the loop is enough.
    if (context->boundsFramesInFlight()) {
        EXPECT_EQ(context->framesInFlight(), HeadlessContext::kFramesInFlight);
    }
    // The queue bound changes nothing drawn: the last frame reads back.
    const Image shot = renderer.readFramebuffer({0, 0, 256, 256});
    EXPECT_TRUE(colorNear(shot.pixel(128, 128), {255, 210, 0, 255}));
}

} // namespace
