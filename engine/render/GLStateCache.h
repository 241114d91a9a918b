#pragma once
// The GL state the engine changes most: bound texture, program and blend function, remembered so
// that redundant GL calls are skipped. Everything in the engine binds through here.
#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

/// Process-wide cache of GL bindings on the current context.
class GLStateCache {
public:
    /// Binds `texture` to GL_TEXTURE_2D on unit 0 unless it is bound already.
    static void bindTexture(unsigned texture);
    /// Makes `program` current unless it is already.
    static void useProgram(unsigned program);
    /// Sets the blend function (ONE / ZERO turns blending off).
    static void applyBlend(BlendFunc blend);
    /// Tells the cache a texture is being deleted (GL unbinds it).
    static void forgetTexture(unsigned texture);
    /// Tells the cache a program is being deleted.
    static void forgetProgram(unsigned program);
    /// Forgets everything: the next call of each kind reaches GL. Call after raw GL calls.
    static void invalidate();
};

} // namespace engine
