/*
 * Remembers the last texture, program and blend state sent to GL in one shared record and passes a
 * request on only when it differs. The record holds only while GL changes go through these
 * methods; after other GL calls, invalidate makes the next request of each kind reach GL.
 */
#include "engine/render/GLStateCache.h"

#include "engine/render/GLHeaders.h"

namespace engine {
namespace {

constexpr unsigned kUnknown = 0xffffffffu;

struct State {
    unsigned texture = kUnknown;
    unsigned program = kUnknown;
    BlendFunc blend{kUnknown, kUnknown};
    int blending = -1; // -1 unknown, 0 off, 1 on
};

State& state() {
    static State s;
    return s;
}

} // namespace

void GLStateCache::bindTexture(unsigned texture) {
    if (state().texture == texture) return;
    state().texture = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::useProgram(unsigned program) {
    if (state().program == program) return;
    state().program = program;
    glUseProgram(program);
}

void GLStateCache::applyBlend(BlendFunc blend) {
    State& s = state();
    const int blending = (blend == BlendFunc::opaque()) ? 0 : 1;
    if (blending != s.blending) {
        s.blending = blending;
        if (blending) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    }
    // With blending off the factors are neither sent nor stored, so s.blend stays what GL last
    // received.
    if (blending && !(s.blend == blend)) {
        s.blend = blend;
        glBlendFunc(blend.src, blend.dst);
    }
}

void GLStateCache::forgetTexture(unsigned texture) {
    // GL can reuse a deleted name, and a stale match would skip binding the new texture.
    if (state().texture == texture) state().texture = kUnknown;
}

void GLStateCache::forgetProgram(unsigned program) {
    if (state().program == program) state().program = kUnknown;
}

void GLStateCache::invalidate() { state() = State{}; }

} // namespace engine
