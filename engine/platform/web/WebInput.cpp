/*
 * Turns browser callbacks into a queue of platform events that the game empties once per
 * `pollEvents`. The HTML5 callbacks get the `WebInput` as their user data and hand over to its
 * push methods, which filter, convert and append to `events_`. The history back button takes
 * another path: script in the page counts the presses, and `pollEvents` fetches the count. The
 * state kept between events is small: the finger that is down, whether keys type text, and whether
 * the page is hidden.
 */
#include "engine/platform/web/WebInput.h"

#include <cstring>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/web/WebCanvasContext.h"

namespace engine {
namespace {

constexpr long kMouseFinger = 1L << 30; // an id no touch point uses
const char* const kCanvas = "#canvas";

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    auto* input = static_cast<WebInput*>(data);
    // Cancelled touches arrive here too and count as ended, so a touch the browser takes away
    // still frees the finger.
    const PlatformEventType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PlatformEventType::TouchBegan
                                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PlatformEventType::TouchMoved
                                                                        : PlatformEventType::TouchEnded;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The list also holds fingers that did not cause this event. Without the check, lifting a
        // second finger would end the touch of the first.
        if (point.isChanged) input->pushTouch(kind, point.identifier, point.targetX, point.targetY);
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    if (event->button != 0) return EM_FALSE;
    auto* input = static_cast<WebInput*>(data);
    const PlatformEventType kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN  ? PlatformEventType::TouchBegan
                                   : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? PlatformEventType::TouchMoved
                                                                        : PlatformEventType::TouchEnded;
    // For a move, `button` is 0 whether or not a button is down; bit 0 of `buttons` tells if the
    // left one is held. Plain hovering stops here.
    if (kind == PlatformEventType::TouchMoved && !(event->buttons & 1)) return EM_FALSE;
    input->pushTouch(kind, kMouseFinger, event->targetX, event->targetY);
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void* data) {
    static_cast<WebInput*>(data)->pushKey(event->key);
    // Returning true cancels the browser's own action for these two keys; other keys keep theirs.
    return std::strcmp(event->key, "Escape") == 0 || std::strcmp(event->key, "Backspace") == 0 ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    static_cast<WebInput*>(data)->pushVisibility(event->hidden);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* data) {
    static_cast<WebInput*>(data)->pushResize();
    return EM_FALSE;
}

// The browser's back button: the page keeps one history entry of its own above the one it was
// opened with; leaving it counts as a back key press and the entry is put back.
EM_JS(void, installHistoryBack, (), {
    Module.belvoraBackPresses = 0;
    history.pushState({belvora : true}, "");
    window.addEventListener("popstate", function() {
        // Going back has just left the page's own entry, so a new one is pushed for the next press
        // to leave.
        Module.belvoraBackPresses++;
        history.pushState({belvora : true}, "");
    });
});

// Reads and zeroes the count in one go, so each press is reported once.
EM_JS(int, takeHistoryBackPresses, (), {
    const presses = Module.belvoraBackPresses || 0;
    Module.belvoraBackPresses = 0;
    return presses;
});

} // namespace

WebInput::WebInput(WebCanvasContext& context) : context_(context) {
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, onMouse);
    // Moves and the release may happen off the canvas while the button is held.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    installHistoryBack();
}

WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

std::vector<PlatformEvent> WebInput::pollEvents() {
    // Each counted press becomes one BackKey event, placed after whatever the callbacks have
    // already queued.
    for (int presses = takeHistoryBackPresses(); presses > 0; --presses) {
        PlatformEvent back;
        back.type = PlatformEventType::BackKey;
        events_.push_back(back);
    }
    std::vector<PlatformEvent> out;
    // The swap hands the queue over without copying and leaves `events_` empty for the next round.
    out.swap(events_);
    return out;
}

void WebInput::pushTouch(PlatformEventType type, long finger, double cssX, double cssY) {
    if (type == PlatformEventType::TouchBegan) {
        // A second finger's start is dropped here, and its moves and end fail the id test below
        // because `finger_` still names the first.
        if (finger_ != -1) return; // one finger at a time
        finger_ = finger;
    } else if (finger != finger_) {
        return;
    }
    // Freed before the event is queued; the end itself is still reported, and the next touch start
    // is accepted.
    if (type == PlatformEventType::TouchEnded) finger_ = -1;
    // Positions come in CSS pixels: at ratio 2, a touch at (100, 50) is queued as (200, 100). The
    // ratio is read per event because a resize can change it.
    const double ratio = context_.pixelRatio();
    PlatformEvent event;
    event.type = type;
    event.touchId = 0;
    event.x = float(cssX * ratio);
    event.y = float(cssY * ratio);
    events_.push_back(event);
}

void WebInput::pushKey(const char* key) {
    PlatformEvent event;
    const bool backspace = std::strcmp(key, "Backspace") == 0;
    // Escape is the back key even while text is typed; Backspace is so only when it is not.
    if (std::strcmp(key, "Escape") == 0 || (backspace && !textInput_)) {
        event.type = PlatformEventType::BackKey;
    } else if (!textInput_) {
        return;
    } else if (backspace) {
        event.type = PlatformEventType::TextBackspace;
    } else if (std::strlen(key) > 0 && std::strlen(key) <= 4 && static_cast<unsigned char>(key[0]) >= 0x20) {
        // One UTF-8 character takes at most 4 bytes, and bytes below 0x20 are control codes.
        event.type = PlatformEventType::TextInput; // one character: named keys ("Shift") are longer
        event.text = key;
        // Short key names pass the length test too. "F1" has 2 bytes and starts with ASCII, so it
        // is a name and is dropped; "é" also has 2 bytes but starts with 0xC3, so it is text.
        if (event.text.size() > 1 && static_cast<unsigned char>(key[0]) < 0x80) return;
    } else {
        return;
    }
    events_.push_back(event);
}

void WebInput::pushVisibility(bool hidden) {
    // Repeated reports of the same state are dropped, so background and foreground events
    // alternate.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    PlatformEvent event;
    event.type = hidden ? PlatformEventType::EnterBackground : PlatformEventType::EnterForeground;
    events_.push_back(event);
}

void WebInput::pushResize() {
    // The backing store must be resized before its size is read; a resize that leaves the pixel
    // size alone queues nothing.
    if (!context_.fitToPage()) return;
    const PixelSize size = context_.drawableSize();
    PlatformEvent event;
    event.type = PlatformEventType::Resized;
    event.x = float(size.width);
    event.y = float(size.height);
    events_.push_back(event);
}

} // namespace engine
