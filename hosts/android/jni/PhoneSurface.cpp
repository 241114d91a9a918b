#include "hosts/android/jni/PhoneSurface.h"

#include "engine/render/GLHeaders.h"

namespace android_host {

PhoneSurface::PhoneSurface() {
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    GLint viewport[4] = {0, 0, 0, 0}; // a fresh context's viewport is its surface
    glGetIntegerv(GL_VIEWPORT, viewport);
    size_ = {viewport[2], viewport[3]};
}

bool PhoneSurface::makeCurrent() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

} // namespace android_host
