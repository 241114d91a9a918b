/*
 * Creates a WebGL 1 context on a page canvas and keeps the canvas's backing store in step with its
 * CSS size. The selector is the link to the page: each size is read from the canvas when asked
 * for, not stored here. After a page resize or a new pixel scale, fitToPage has to be called for
 * the drawable size to follow.
 */
#include "engine/platform/web/WebCanvasContext.h"

#include <algorithm>

#include <emscripten/html5.h>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<WebCanvasContext> WebCanvasContext::create(const std::string& selector) {
    std::unique_ptr<WebCanvasContext> context(new WebCanvasContext);
    context->selector_ = selector;
    // Sized before the context exists, so its first drawing buffer already has the right
    // dimensions.
    context->fitToPage();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_TRUE; // clipping nodes draw their masks into it
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // The buffer's contents may be lost once a frame is shown, so every frame has to be drawn
    // whole.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (handle <= 0) {
        log("WebCanvasContext: this browser gives no WebGL context (%d)", int(handle));
        return nullptr;
    }
    context->handle_ = int(handle);
    // The stencil was only a request that the browser may decline, so what it granted is read
    // back; if that fails, hasStencil stays false.
    EmscriptenWebGLContextAttributes got;
    if (emscripten_webgl_get_context_attributes(handle, &got) == EMSCRIPTEN_RESULT_SUCCESS)
        context->stencil_ = got.stencil;
    return context;
}

WebCanvasContext::~WebCanvasContext() {
    if (handle_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(handle_));
}

bool WebCanvasContext::makeCurrent() {
    return emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(handle_)) == EMSCRIPTEN_RESULT_SUCCESS;
}

PixelSize WebCanvasContext::drawableSize() const {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
    return {width, height};
}

// Measured from the actual backing store, so a pixel scale is included: 800 pixels over 400 CSS
// pixels give 2. A canvas without width gives 1 instead of dividing by zero.
double WebCanvasContext::pixelRatio() const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    const PixelSize size = drawableSize();
    return cssWidth > 0 ? size.width / cssWidth : 1.0;
}

bool WebCanvasContext::fitToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    const double ratio = pixelScale_ > 0 ? pixelScale_ : devicePixelRatio();
    // Rounded to the nearest pixel: 375.3 CSS pixels at ratio 2 give 750.6, so 751. A collapsed
    // canvas still gets one pixel.
    const int width = std::max(1, int(cssWidth * ratio + 0.5));
    const int height = std::max(1, int(cssHeight * ratio + 0.5));
    // Setting a canvas's size clears it even when the size is the same, so an unchanged one is
    // left alone.
    if (drawableSize() == PixelSize{width, height}) return false;
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
    return true;
}

double WebCanvasContext::devicePixelRatio() { return emscripten_get_device_pixel_ratio(); }

} // namespace engine
