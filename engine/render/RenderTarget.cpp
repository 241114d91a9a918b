/*
 * Draws into a texture through a framebuffer that is made late and given back early. Creation
 * makes just the texture object; the first begin or stencil request allocates texels and
 * framebuffer, and end frees both again when the texture's visible rectangle is empty and no
 * stencil buffer is attached. Clears update that rectangle, which is how an all-clear canvas is
 * recognised. The renderer pointer is set from begin to end and marks a drawing in progress, so
 * the renderer has to live until end.
 */
#include "engine/render/RenderTarget.h"

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Premultiplied colour as the clear writes it into a premultiplied canvas.
Color4F premultiplied(Color4F c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// Clears the bound canvas, or the part of it drawing is limited to (`whole` false): then what is
// visible elsewhere stays.
void clearBound(Texture2D* texture, Color4F color, bool whole = true) {
    // Half-transparent orange (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). Any colour with alpha
    // 0 becomes all zeros and so counts as transparent below.
    const Color4F c = premultiplied(color);
    const bool transparent = c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
    // A visible colour marks the whole texture even for a partial clear, which errs on the side of
    // keeping texels. A transparent partial clear leaves the rectangle alone, because pixels
    // outside the cleared part may still show.
    if (!transparent) texture->setWhollyVisible();
    else if (whole) texture->setVisibleRect({});
    // glClear obeys the colour and stencil masks, so a mask narrowed by earlier drawing would
    // leave old bits behind.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(c.r, c.g, c.b, c.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace

RenderTarget* RenderTarget::create(int width, int height) {
    return createWith(new RenderTarget(), [&](RenderTarget* t) { return t->initWithSize(width, height); });
}

RenderTarget::~RenderTarget() {
    // Ends an open drawing first, so the renderer does not go on using a framebuffer deleted
    // below. This may already free the framebuffer and zero its name, hence the test that follows.
    if (renderer_) end();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
}

bool RenderTarget::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTarget: invalid size %d x %d", width, height);
        return false;
    }
    texture_ = Texture2D::createClear(TexturePixelFormat::RGBA8888, width, height);
    if (!texture_) return false;
    width_ = width;
    height_ = height;
    return true;
}

// The texels and the framebuffer, made at the first drawing: a canvas nobody draws into costs
// no memory, and shows clear as it is.
bool RenderTarget::makeFramebuffer() {
    if (framebuffer_) return true;
    if (!texture_->allocateStorage()) return false;
    GLint previous = 0;
    // The caller may be in the middle of drawing into another target, so its binding is saved here
    // and restored on success and failure alike.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glViewport(0, 0, width_, height_);
        // Besides zeroing the texels this empties the visible rectangle, so a canvas begun and
        // ended with nothing drawn can give its memory back.
        clearBound(texture_.get(), {0, 0, 0, 0});
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        log("RenderTarget: the framebuffer of %d x %d is incomplete; nothing is drawn into it", width_, height_);
        glDeleteFramebuffers(1, &framebuffer_);
        // Zero makes the next call try again instead of taking the broken framebuffer for a
        // finished one.
        framebuffer_ = 0;
    }
    return complete;
}

void RenderTarget::begin(Renderer& renderer) {
    if (renderer_) {
        log("RenderTarget: begin while already drawing into this canvas");
        return;
    }
    // On failure renderer_ stays null, so isDrawing remains false and the renderer's target is not
    // changed.
    if (!makeFramebuffer()) return;
    renderer_ = &renderer;
    renderer.beginTarget(framebuffer_, width_, height_, Mat4::orthographic(0, float(width_), 0, float(height_)),
                         texture_.get(), this);
}

void RenderTarget::beginWithClear(Renderer& renderer, Color4F color) {
    begin(renderer);
    // If the framebuffer could not be made, renderer_ is null and the clear is skipped: it would
    // wipe whatever target is bound instead.
    if (renderer_ == &renderer) clearBound(texture_.get(), color);
}

void RenderTarget::beginWithClearInside(Renderer& renderer, Color4F color, const Viewport& pixels) {
    if (renderer_) {
        log("RenderTarget: begin while already drawing into this canvas");
        return;
    }
    if (!makeFramebuffer()) return; // a canvas without texels yet is all clear: they start so
    renderer_ = &renderer;
    renderer.beginTarget(framebuffer_, width_, height_, Mat4::orthographic(0, float(width_), 0, float(height_)),
                         texture_.get(), this, pixels);
    clearBound(texture_.get(), color, false);
}

void RenderTarget::clear(Renderer& renderer, Color4F color) {
    if (renderer_) {
        // Queued drawing has to land before the clear, or it would appear on top of the cleared
        // canvas later.
        renderer_->flush();
        clearBound(texture_.get(), color);
        renderer_->invalidateState(); // the clear changed the masks clipping relies on
        return;
    }
    const Color4F c = premultiplied(color);
    if (!framebuffer_ && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0) return; // clear already
    // With a transparent colour the clear empties the visible rectangle, so end then frees the
    // texels unless a stencil buffer is attached.
    beginWithClear(renderer, color);
    end();
}

void RenderTarget::end() {
    if (!renderer_) {
        log("RenderTarget: end without begin");
        return;
    }
    // The renderer leaves the target before the texels are judged and perhaps freed, since what it
    // still had queued belongs in them.
    renderer_->endTarget();
    renderer_ = nullptr;
    giveBackClearTexels();
}

// A canvas left all clear (cleared, nothing drawn since) holds no texels until it is drawn into
// again, as before its first drawing. Not with a stencil buffer, which stays attached.
void RenderTarget::giveBackClearTexels() {
    if (!framebuffer_ || depthStencil_ || !texture_->hasStorage()) return;
    const Rect& visible = texture_->visibleRect();
    // A rectangle with either side 0 shows nothing: 0 × 50 counts as clear, 1 × 1 does not.
    if (visible.size.width > 0 && visible.size.height > 0) return;
    glDeleteFramebuffers(1, &framebuffer_);
    // With the name back at 0, the next makeFramebuffer allocates and clears everything anew.
    framebuffer_ = 0;
    texture_->releaseStorage();
}

bool RenderTarget::attachStencil() {
    if (depthStencil_) return true;
    if (!makeFramebuffer()) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
#ifdef __EMSCRIPTEN__
    // WebGL 1 has its own packed depth-stencil format and attachment point for the same buffer.
    glRenderbufferStorage(GL_RENDERBUFFER, 0x84F9 /* DEPTH_STENCIL */, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, 0x821A /* DEPTH_STENCIL_ATTACHMENT */, GL_RENDERBUFFER, depthStencil_);
#else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
    // One packed buffer serves as both depth and stencil attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
#endif
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glStencilMask(0xff);
        glClearStencil(0);
        // Colour is left out, because the canvas may already hold drawing when its first clip
        // begins.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        log("RenderTarget: no stencil buffer for a canvas of %d x %d; clips in it clip nothing", width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &depthStencil_);
        // Keeps hasStencil false and lets a later call try again; the canvas can still be drawn
        // into without a stencil buffer.
        depthStencil_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

Image RenderTarget::readPixels() const {
    Image image(width_, height_);
    image.setPremultiplied(true);
    if (image.empty() || !framebuffer_) return image; // never drawn into: clear
    // Reading in the middle of a drawing includes what has been queued so far.
    if (renderer_) renderer_->flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows follow each other without padding, as Image stores them: a 3 × 2 canvas fills 24 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // GL returns the bottom row first while Image starts at the top: with height 3, row 0 as read
    // ends up as row 2.
    image.flipVertically();
    image.setPremultiplied(true);
    return image;
}

} // namespace engine
