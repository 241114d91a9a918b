/*
 * Holds the engine's one blit pointer, which stays null unless the platform's lookup supplies it
 * on a context of version 3 or later.
 */
#include "engine/render/GLFunctions.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

GLFunctions::BlitFramebuffer blit = nullptr;

// The major version of the current context: "OpenGL ES 3.2 ..." or, on a desktop, "4.6 ...".
int contextMajorVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return 0;
    const char* prefix = "OpenGL ES ";
    // "OpenGL ES 3.2" and "4.6" then both begin with the number to read.
    if (std::strncmp(version, prefix, std::strlen(prefix)) == 0) version += std::strlen(prefix);
    int major = 0;
    return std::sscanf(version, "%d", &major) == 1 ? major : 0;
}

} // namespace

void GLFunctions::load(const std::function<void*(const char* name)>& lookUp) {
    // Reset first, so that a pointer from an earlier context is not kept when this one offers
    // none.
    blit = nullptr;
    if (!lookUp || contextMajorVersion() < 3) return;
    blit = reinterpret_cast<BlitFramebuffer>(lookUp("glBlitFramebuffer"));
}

GLFunctions::BlitFramebuffer GLFunctions::blitFramebuffer() { return blit; }

void GLFunctions::setBlitFramebuffer(BlitFramebuffer function) { blit = function; }

} // namespace engine
