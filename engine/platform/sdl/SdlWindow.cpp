/*
 * Opens an SDL2 window with a GL ES 2.0 context and turns SDL's event queue into the engine's
 * platform events. Polling passes each SDL event through one translation switch, which appends
 * zero, one or two events to the output. Flags kept between polls remember whether the left button
 * is down, whether the app is in the background and whether text is being typed; they decide which
 * events are dropped and what Backspace means. Touch positions are converted from window units to
 * drawable pixels on the way.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/platform/egl/GraphicsDriverPin.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLStateCache.h"

namespace engine {
namespace {

// The header keeps its SDL handles as void pointers, so it needs no SDL include; they are cast
// back here.
SDL_Window* asWindow(void* window) { return static_cast<SDL_Window*>(window); }

PlatformEvent touchAt(PlatformEventType type, float x, float y) {
    PlatformEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

PlatformEvent plainEvent(PlatformEventType type) {
    PlatformEvent event;
    event.type = type;
    return event;
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, int width, int height) {
    // SDL counts subsystem starts, and the destructor gives this one back. A failure returns
    // before an SdlWindow exists, so nothing is given back for a start that did not happen.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlWindow: SDL video failed to start: %s", SDL_GetError());
        return nullptr;
    }
    // The hint and the attributes below are read when the window and its context are created, so
    // they have to be set before both.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // From here on an early return runs the destructor, which releases whatever has been created
    // so far.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        log("SdlWindow: cannot open a %d x %d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // SDL also makes the new context current, which the function loading and the queries below
    // depend on.
    window->context_ = SDL_GL_CreateContext(asWindow(window->window_));
    if (!window->context_) {
        log("SdlWindow: cannot create a GL ES 2.0 context: %s", SDL_GetError());
        return nullptr;
    }
    keepGraphicsDriverLoaded(); // SDL unloads EGL as it quits, before the leak check of a sanitizer build
    GLFunctions::load([](const char* name) { return SDL_GL_GetProcAddress(name); });
    if (SDL_GL_SetSwapInterval(1) != 0) log("SdlWindow: vsync is not available: %s", SDL_GetError());
    // Reads back what the context really got, which may differ from the 8 bits requested;
    // hasStencil() goes by this value.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &window->stencilBits_);
    // SDL may begin with text input switched on; turning it off matches textInput_, which starts
    // false.
    SDL_StopTextInput();
    return window;
}

// The context goes before its window, and both before the video subsystem they belong to. Either
// may be null after a failed create().
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(asWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::makeCurrent() {
    if (SDL_GL_MakeCurrent(asWindow(window_), static_cast<SDL_GLContext>(context_)) != 0) {
        log("SdlWindow: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    GLStateCache::invalidate(); // the cached bindings belonged to whichever context was current
    return true;
}

void SdlWindow::swapBuffers() { SDL_GL_SwapWindow(asWindow(window_)); }

PixelSize SdlWindow::drawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(asWindow(window_), &size.width, &size.height);
    return size;
}

// The flag steers translate() and the SDL call makes text events arrive; the two have to change
// together.
void SdlWindow::startTextInput() {
    textInput_ = true;
    SDL_StartTextInput();
}

void SdlWindow::stopTextInput() {
    // Text events still queued when typing stops are dropped in translate() because of this flag.
    textInput_ = false;
    SDL_StopTextInput();
}

std::vector<PlatformEvent> SdlWindow::pollEvents() {
    std::vector<PlatformEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(&event, events);
    return events;
}

// On a high-DPI screen the drawable is larger than the window: with an 800 x 600 window and a 1600
// x 1200 drawable, the point (100, 50) becomes (200, 100). A side of length 0 passes the
// coordinate through unscaled instead of dividing by zero.
void SdlWindow::toPixels(int windowX, int windowY, float& x, float& y) const {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(asWindow(window_), &windowW, &windowH);
    const PixelSize pixels = drawableSize();
    x = windowW > 0 ? windowX * float(pixels.width) / windowW : float(windowX);
    y = windowH > 0 ? windowY * float(pixels.height) / windowH : float(windowY);
}

// Minimising can bring both a focus loss and a minimise event; only a change of state is reported,
// so the engine gets one EnterBackground for the pair.
void SdlWindow::setBackground(bool background, std::vector<PlatformEvent>& out) {
    if (background == inBackground_) return;
    inBackground_ = background;
    out.push_back(plainEvent(background ? PlatformEventType::EnterBackground : PlatformEventType::EnterForeground));
}

// Remembers the position because the window events that cut a touch short carry none.
void SdlWindow::pushTouch(std::vector<PlatformEvent>& out, PlatformEventType type, float x, float y) {
    lastTouchX_ = x;
    lastTouchY_ = y;
    out.push_back(touchAt(type, x, y));
}

void SdlWindow::translate(const void* sdlEvent, std::vector<PlatformEvent>& out) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    float x = 0, y = 0;
    switch (event.type) {
    case SDL_QUIT:
        out.push_back(plainEvent(PlatformEventType::Quit));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A second press while the button counts as down is ignored, so a TouchBegan is not
        // followed by another before its TouchEnded.
        if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        toPixels(event.button.x, event.button.y, x, y);
        pushTouch(out, PlatformEventType::TouchBegan, x, y);
        break;
    case SDL_MOUSEMOTION:
        // Moving the mouse without the button held has no counterpart in touch input.
        if (!mouseDown_) break;
        toPixels(event.motion.x, event.motion.y, x, y);
        pushTouch(out, PlatformEventType::TouchMoved, x, y);
        break;
    case SDL_MOUSEBUTTONUP:
        // Also drops the release that arrives after a focus loss has already ended the touch.
        if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        toPixels(event.button.x, event.button.y, x, y);
        pushTouch(out, PlatformEventType::TouchEnded, x, y);
        break;
    case SDL_KEYDOWN: {
        // Key repeats are dropped, so a held Backspace or Escape counts once.
        if (event.key.repeat) break;
        const SDL_Keycode key = event.key.keysym.sym;
        // Backspace deletes while text is being typed and acts as the back key otherwise; Escape
        // is the back key in both cases.
        if (key == SDLK_BACKSPACE && textInput_) {
            out.push_back(plainEvent(PlatformEventType::TextBackspace));
        } else if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
            out.push_back(plainEvent(PlatformEventType::BackKey));
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (textInput_) {
            PlatformEvent text = plainEvent(PlatformEventType::TextInput);
            text.text = event.text.text;
            out.push_back(std::move(text));
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (mouseDown_) { // a finger cannot stay down while the app is away
                mouseDown_ = false;
                // The touch ends where it was last seen, and before EnterBackground is queued.
                out.push_back(touchAt(PlatformEventType::TouchEnded, lastTouchX_, lastTouchY_));
            }
            setBackground(true, out);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setBackground(false, out);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            PlatformEvent resized = plainEvent(PlatformEventType::Resized);
            // Resized carries the new size in x and y, in drawable pixels like the touches, so it
            // is asked for here and not taken from the event, which has window units.
            const PixelSize pixels = drawableSize();
            resized.x = float(pixels.width);
            resized.y = float(pixels.height);
            out.push_back(resized);
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace engine
