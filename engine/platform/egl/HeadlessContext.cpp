/*
 * Opens a GL ES 2.0 context with no visible window, draws into it and paces its frames. Creation
 * tries Mesa's surfaceless platform with a framebuffer object first, then a pbuffer on the default
 * display; a failed attempt is torn down before the next one starts. Each step stores its handle
 * as soon as it succeeds, so the same teardown serves a half-built context and a finished one.
 * Presenting puts a fence behind the frame and waits on older fences. A count of live contexts per
 * display, shared by the process, decides when the display is terminated.
 */
#include "engine/platform/egl/HeadlessContext.h"

#include <cstring>
#include <map>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/egl/GraphicsDriverPin.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GLHeaders.h"

namespace engine {
namespace {

// Name and value pairs closed by EGL_NONE; both ways of creating the context ask for client
// version 2 with them.
constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

// The sizes are minimums, so the config returned may have more bits than asked for. Null stands
// both for a failed call and for a successful one that matched nothing, which EGL reports as a
// count of 0.
EGLConfig chooseConfig(EGLDisplay display, EGLint surfaceType) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, surfaceType,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0) return nullptr;
    return config;
}

// Needs a current context, since glGetString returns null without one and the answer is then
// false. The spaces around the list and the name make it match whole words: a search for
// GL_OES_depth does not stop at GL_OES_depth_texture.
bool hasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions) return false;
    const std::string list = std::string(" ") + extensions + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

// The contexts of this process alive on each display. The software driver keeps a pool of
// rasterizer threads per display until the display is terminated; left running at exit they are
// still there while the leak checker scans every thread's stack, and it now and then crashes on
// one. So the last context of a display terminates it, and the threads are joined before exit.
std::map<EGLDisplay, int>& liveContexts() {
    static std::map<EGLDisplay, int> counts;
    return counts;
}

void loadGLFunctions() {
    GLFunctions::load([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); });
}

} // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("HeadlessContext: invalid size %d x %d", width, height);
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<HeadlessContext> context(new HeadlessContext());
    if (context->initSurfaceless(width, height)) {
        // The pin looks through the modules loaded at this moment, so it comes after EGL has
        // brought the driver in.
        keepGraphicsDriverLoaded();
        loadGLFunctions();
        context->loadFenceFunctions();
        return context;
    }
    // Clears handles, GL names and the display count left by the failed attempt, so that the
    // pbuffer attempt starts from an empty object.
    context->destroy();
    if (context->initPbuffer(width, height)) {
        keepGraphicsDriverLoaded();
        loadGLFunctions();
        context->loadFenceFunctions();
        return context;
    }
    context->destroy();
    log("HeadlessContext: no EGL display with a GLES 2.0 context is available (EGL error 0x%x)",
        eglGetError());
    return nullptr;
}

HeadlessContext::~HeadlessContext() { destroy(); }

bool HeadlessContext::initSurfaceless(int width, int height) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // On this return display_ is still null and the count untouched, so destroy() will not give
    // back a use that was never counted.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    display_ = display;
    // A display seen for the first time starts at 0 and becomes 1 here. The count goes up together
    // with display_ being set, because destroy() takes one off whenever display_ is set.
    ++liveContexts()[display];
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
    EGLConfig config = chooseConfig(display, EGL_PBUFFER_BIT);
    // Drawing goes to a framebuffer object, not to an EGL surface, so a context without a config
    // will do when none matched.
    EGLContext context = eglCreateContext(display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          kContextAttributes);
    if (context == EGL_NO_CONTEXT) return false;
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return false;
    surfaceless_ = true;
    return createFramebuffer(width, height);
}

// Needs the context to be current, and leaves the new framebuffer bound. Names are stored in the
// members as they are generated, so after a failure destroy() can delete them.
bool HeadlessContext::createFramebuffer(int width, int height) {
    const bool packed = hasExtension("GL_OES_packed_depth_stencil");
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glGenRenderbuffers(1, &depthStencilBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // One packed renderbuffer serves as depth here and as stencil below. Without the extension
        // the buffer holds stencil alone, and the target has no depth.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("HeadlessContext: the off-screen framebuffer of %d x %d is incomplete", width, height);
        return false;
    }
    // The query answers for the framebuffer bound now, so it has to follow the attachments;
    // hasStencil() relies on it.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    size_ = {width, height};
    // A context first made current without a surface starts with an empty viewport, so it is set
    // to the target's size.
    glViewport(0, 0, width, height);
    return true;
}

bool HeadlessContext::initPbuffer(int width, int height) {
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    display_ = display;
    ++liveContexts()[display];
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
    EGLConfig config = chooseConfig(display, EGL_PBUFFER_BIT);
    // Unlike the surfaceless path, this one cannot go on without a config: the pbuffer is created
    // from it.
    if (!config) return false;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) return false;
    surface_ = surface;
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context == EGL_NO_CONTEXT) return false;
    context_ = context;
    if (!eglMakeCurrent(display, surface, surface, context)) return false;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    size_ = {width, height};
    glViewport(0, 0, width, height);
    return true;
}

bool HeadlessContext::makeCurrent() {
    auto surface = static_cast<EGLSurface>(surface_ ? surface_ : EGL_NO_SURFACE);
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_))) {
        log("HeadlessContext: eglMakeCurrent failed (0x%x)", eglGetError());
        return false;
    }
    // In pbuffer mode framebuffer_ is 0, which selects the pbuffer itself; otherwise it is the
    // off-screen framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLStateCache::invalidate(); // the cached bindings belonged to whichever context was current
    return true;
}

void HeadlessContext::swapBuffers() {
    if (surface_) {
        eglSwapBuffers(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_));
    } else {
        glFlush();
    }
    // The fence comes after the frame's commands, so its signal means that the whole frame is
    // drawn.
    fenceFrame();
}

void HeadlessContext::loadFenceFunctions() {
    const char* extensions = eglQueryString(static_cast<EGLDisplay>(display_), EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync")) return;
    void* create = reinterpret_cast<void*>(eglGetProcAddress("eglCreateSyncKHR"));
    void* wait = reinterpret_cast<void*>(eglGetProcAddress("eglClientWaitSyncKHR"));
    void* destroy = reinterpret_cast<void*>(eglGetProcAddress("eglDestroySyncKHR"));
    // All three or none: fenceFrame() tests createFence_ alone and then calls the other two as
    // well.
    if (!create || !wait || !destroy) return;
    createFence_ = create;
    waitFence_ = wait;
    destroyFence_ = destroy;
}

void HeadlessContext::fenceFrame() {
    if (!createFence_) return; // without fences the driver's own queue bounds the frames
    auto display = static_cast<EGLDisplay>(display_);
    auto create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(createFence_);
    auto wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(waitFence_);
    auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(destroyFence_);
    EGLSyncKHR fence = create(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (fence == EGL_NO_SYNC_KHR) return;
    frameFences_.push_back(fence);
    // With a limit of 1, the first frame leaves one fence and does not wait; the second makes two,
    // so the first frame's fence is waited for and destroyed, and one remains.
    while (frameFences_.size() > kFramesInFlight) {
        auto oldest = static_cast<EGLSyncKHR>(frameFences_.front());
        frameFences_.pop_front();
        // The fence may still sit in the unflushed command stream; the flush bit sends it on,
        // without which an endless wait might not finish.
        wait(display, oldest, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        destroy(display, oldest);
    }
}

void HeadlessContext::dropFences() {
    auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(destroyFence_);
    for (void* fence : frameFences_)
        if (destroy) destroy(static_cast<EGLDisplay>(display_), static_cast<EGLSyncKHR>(fence));
    frameFences_.clear();
    createFence_ = waitFence_ = destroyFence_ = nullptr;
}

// Works on any stage of construction and can be repeated, as every handle is tested and then
// cleared. GL objects go first, while their context can still be made current, then the context,
// the surface and last the display. Afterwards this thread has no current context, so another one
// must be made current before drawing.
void HeadlessContext::destroy() {
    auto display = static_cast<EGLDisplay>(display_);
    if (display_) dropFences();
    if (context_ && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
        if (depthStencilBuffer_) glDeleteRenderbuffers(1, &depthStencilBuffer_);
    }
    framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
    if (display_) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    context_ = surface_ = nullptr;
    // The display stays initialised while other contexts of the process use it.
    if (display_ && --liveContexts()[display] <= 0) {
        liveContexts().erase(display);
        eglTerminate(display);
        eglReleaseThread();
    }
    display_ = nullptr;
    stencilBits_ = 0;
    surfaceless_ = false;
}

} // namespace engine
