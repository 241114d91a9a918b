/*
 * Compiles and links shader pairs inside a GL context, draws with the results into small render
 * targets, and compares pixels read back with colours worked out by hand. Programs come either
 * straight from GLProgram or from the shared ProgramCache, which outlives a single test. The
 * Renderer holds back quads to batch them, so pixels and draw counts are looked at after a flush
 * or after the target's end(). Log text is checked through a capture object that lives just as
 * long as the scope it watches.
 */
#include <gtest/gtest.h>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

// A game-side tint: texel × a uniform colour, vertex colour ignored.
const char* const kTintFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec3 colorChange;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(texel.r * colorChange.r, texel.g * colorChange.g, texel.b * colorChange.b, texel.a);
}
)";

// Adds nothing to GlTest; it gives the suite its name, and gtest builds a new fixture object for
// each TEST_F.
class Program : public testsupport::GlTest {};

// One row of the failure table. logText is a piece of the expected message, not the whole line,
// because the driver's own wording differs between platforms.
struct BrokenProgram {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* logText;
};

// In the first three rows a single stage fails to compile, so the message must name that stage. In
// the last row the fragment shader is valid by itself: it reads v_nowhere, which the vertex shader
// does not write, and that mismatch shows up at link time.
TEST_F(Program, BrokenShadersFailCleanlyWithTheInfoLog) {
    const BrokenProgram cases[] = {
        {"vertex syntax", "void main() { gl_Position = ; }", shaders::positionColorFrag, "vertex shader failed to compile"},
        {"fragment syntax", shaders::positionColorVert, "void main() { gl_FragColor = vec4(1.0) }",
         "fragment shader failed to compile"},
        {"unknown symbol", shaders::positionColorVert, "void main() { gl_FragColor = missing; }",
         "fragment shader failed to compile"},
        {"varying the vertex shader lacks", shaders::positionColorVert,
         "precision mediump float; varying vec2 v_nowhere; void main() { gl_FragColor = vec4(v_nowhere, 0.0, 1.0); }",
         "failed to link"},
    };
    for (const BrokenProgram& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message from an earlier row cannot satisfy the check
        // of a later one.
        testsupport::LogCapture logs;
        EXPECT_EQ(GLProgram::createLinked(c.vertex, c.fragment), nullptr);
        EXPECT_TRUE(logs.contains(c.logText));
    }
}

TEST_F(Program, StandardVertexShaderWithACustomFragmentShaderDraws) {
    RefPtr<GLProgram> tint = GLProgram::create(shaders::positionTextureColorVert, kTintFrag);
    ASSERT_TRUE(tint);
    // GL applies attribute bindings at the next link, so these three calls have to come before
    // link(). The slots must be the ones the renderer feeds its vertex data to, or the quad would
    // be drawn from the wrong fields.
    tint->bindAttribLocation(glnames::position, kVertexAttribPosition);
    tint->bindAttribLocation(glnames::color, kVertexAttribColor);
    tint->bindAttribLocation(glnames::texCoord, kVertexAttribTexCoord);
    ASSERT_TRUE(tint->link());
    tint->updateUniforms();
    // Locations are settled by linking, so the lookup comes after it. A name that is not an active
    // uniform gives -1, which is why any value from 0 up counts as found.
    const int colorChange = tint->uniformLocation("colorChange");
    ASSERT_GE(colorChange, 0);
    EXPECT_EQ(tint->uniformLocation("no_such_uniform"), -1);

    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    auto white = solidTexture({255, 255, 255, 255});
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    // GL sets uniforms on the program in use, so use() comes first. The value then stays with the
    // program object and is still there when the batched quad is really drawn.
    tint->use();
    tint->setUniform3f(colorChange, 1.0f, 0.5f, 0.0f);
    // The vertex colour is half transparent, and the tint ignores it.
    renderer.drawQuad(quad({0, 0, 8, 8}, {255, 255, 255, 128}), white.get(), tint.get(), BlendFunc::premultiplied());
    target->end();
    // White texel times (1, 0.5, 0) gives 255, 127.5 and 0, and alpha comes from the texel alone,
    // so 255. Had the vertex alpha of 128 been applied, alpha would be about half that.
    EXPECT_TRUE(colorNear(target->readPixels().pixel(4, 4), {255, 128, 0, 255}));
}

TEST_F(Program, CustomRawDrawBetweenBatchesKeepsTheRendererCorrect) {
    RefPtr<GLProgram> tint = GLProgram::createLinked(shaders::positionTextureColorVert, kTintFrag);
    ASSERT_TRUE(tint);
    GLProgram* sprite = ProgramCache::instance().program(programkeys::positionTextureColor);
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(12, 4);
    auto white = solidTexture({255, 255, 255, 255});
    auto blue = solidTexture({0, 0, 255, 255});

    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    renderer.drawQuad(quad({0, 0, 4, 4}), blue.get(), sprite, BlendFunc::premultiplied());
    // A custom draw the way a game class makes one: flush, raw GL with client-side arrays.
    renderer.flush();
    // Read after the flush, so the first blue quad is already counted and just the custom draw and
    // the resumed batch remain to be added.
    const unsigned callsBefore = renderer.frameStats().drawCalls;
    renderer.applyBlend(BlendFunc::premultiplied());
    renderer.useProgram(tint.get());
    // The quad below is given in local coordinates from 0 to 4; the translation by 4 moves it to x
    // 4 to 8, between the two blue squares.
    tint->setUniformsForBuiltins(renderer.projection(), Mat4::fromAffine(AffineTransform::translation(4, 0)));
    tint->setUniform3f(tint->uniformLocation("colorChange"), 0, 1, 0);
    renderer.bindTexture(white->name());
    const V3F_C4B_T2F_Quad local = quad({0, 0, 4, 4});
    const auto* base = reinterpret_cast<const char*>(&local);
    // The offsets follow the vertex layout: position is three floats, 12 bytes, then four colour
    // bytes, so texture coordinates start at 16. A real address works here just while no buffer is
    // bound to GL_ARRAY_BUFFER; otherwise GL would take it as an offset into that buffer. The
    // local quad must stay alive until glDrawArrays has read it.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), base);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), base + 12);
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), base + 16);
    // A strip takes the four vertices in memory order, so this relies on the quad struct storing
    // them in a zigzag, not around its edge.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The renderer does not see raw GL draws, so this one is counted by hand; the total below
    // depends on it.
    renderer.countDrawCall();
    // The raw calls changed vertex pointers behind the renderer's back. From here on it must set
    // up its state afresh instead of trusting what it remembers.
    renderer.invalidateState();
    // Batching resumes with the same texture as before the custom draw.
    renderer.drawQuad(quad({8, 0, 4, 4}), blue.get(), sprite, BlendFunc::premultiplied());
    target->end();

    EXPECT_EQ(renderer.frameStats().drawCalls, callsBefore + 2);
    const Image pixels = target->readPixels();
    // The target is three squares of 4 by 4 side by side, sampled at their middles, x 2, 6 and 10.
    // The middle one is white times (0, 1, 0), so green.
    EXPECT_TRUE(colorNear(pixels.pixel(2, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(6, 2), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(10, 2), {0, 0, 255, 255}));
}

TEST_F(Program, CacheBuildsEachStandardProgramOnceAndReloadsThemWorking) {
    ProgramCache& cache = ProgramCache::instance();
    const char* keys[] = {programkeys::positionTextureColor, programkeys::positionColor,
                          programkeys::positionTextureColorAlphaTest, programkeys::positionTextureUColor};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        GLProgram* program = cache.program(key);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->isLinked());
        // Asking twice must give the same pointer; a rebuilt program would have a different
        // address.
        EXPECT_EQ(cache.program(key), program);
    }
    {
        testsupport::LogCapture logs;
        EXPECT_EQ(cache.program("NoSuchProgram"), nullptr);
        EXPECT_TRUE(logs.contains("NoSuchProgram"));
    }

    // The program used below is asked for again after the reload instead of being kept from the
    // loop. A red vertex colour on a white texel comes out red just when the reloaded program has
    // working attributes, uniforms and sampler.
    cache.reloadAll();
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(4, 4);
    auto white = solidTexture({255, 255, 255, 255});
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    renderer.drawQuad(quad({0, 0, 4, 4}, {255, 0, 0, 255}), white.get(), cache.program(programkeys::positionTextureColor),
                      BlendFunc::premultiplied());
    target->end();
    EXPECT_TRUE(colorNear(target->readPixels().pixel(1, 1), {255, 0, 0, 255}));
}

} // namespace
