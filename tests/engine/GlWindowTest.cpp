/*
 * Opens a real SdlWindow, clears one frame to red, reads a pixel back and then runs through the
 * swap, text input and event calls. It ends by handing the current GL context back to the shared
 * test context.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Renderer.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;

// Runs on SDL's off-screen video driver, so it needs no display server.
TEST(GlWindow, OpensAGles2WindowWithStencilAndDrawsAFrame) {
    // The final 0 leaves a driver already chosen in the environment in force.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<SdlWindow> window = SdlWindow::create("Belvora test", 96, 144);
    ASSERT_TRUE(window) << "SDL could not open a window on its off-screen driver";
    ASSERT_TRUE(window->makeCurrent());
    EXPECT_EQ(window->drawableSize(), (PixelSize{96, 144}));
    EXPECT_TRUE(window->hasStencil());

    Renderer renderer;
    renderer.beginFrame({0, 0, 96, 144}, Mat4::orthographic(0, 96, 0, 144), {1, 0, 0, 1});
    renderer.endFrame();
    EXPECT_TRUE(testsupport::colorNear(renderer.readFramebuffer({0, 0, 96, 144}).pixel(10, 10), {255, 0, 0, 255}));
    window->swapBuffers();
    window->startTextInput();
    window->stopTextInput();
    for (const PlatformEvent& event : window->pollEvents()) EXPECT_NE(event.type, PlatformEventType::TouchBegan);
    // The window made its own context current, so it goes first and the shared context is made
    // current again for GL tests that run later in the process.
    window.reset();
    ASSERT_NE(testsupport::glContext(), nullptr);
    EXPECT_TRUE(testsupport::glContext()->makeCurrent());
}

} // namespace
