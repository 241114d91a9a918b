#pragma once
// GL entry points past OpenGL ES 2.0 that the engine uses where the context has them.
#include <functional>

#include "engine/render/GLHeaders.h"

namespace engine {

/// Functions of OpenGL ES 3.0 the engine calls when the current context offers them, and does
/// without otherwise. The platform layer loads them once its context is current.
class GLFunctions {
public:
    /// glBlitFramebuffer: copies a rectangle from the read framebuffer to the draw framebuffer.
    using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    /// Finds the functions through `lookUp` (the platform's GetProcAddress) when the current
    /// context is version 3.0 or later; without them otherwise.
    static void load(const std::function<void*(const char* name)>& lookUp);
    /// The blit of the current context, or null.
    static BlitFramebuffer blitFramebuffer();
    /// Replaces the blit (null: none); what `load` found is lost.
    static void setBlitFramebuffer(BlitFramebuffer blit);
    /// GL_READ_FRAMEBUFFER, the binding point a blit reads from.
    static constexpr GLenum kReadFramebuffer = 0x8CA8;
};

} // namespace engine
