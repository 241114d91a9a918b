#pragma once
// The browser's input and page life cycle as platform events: one finger (or the mouse), the
// back key, the page hidden and shown, the page resized.
#include <vector>

#include "engine/platform/PlatformEvent.h"

namespace engine {

class WebCanvasContext;

/// Listens to the page and queues what happened as PlatformEvents, in drawable pixels with the
/// origin at the top-left. Touches: the first finger down is the finger until it lifts; others
/// are ignored, as on the phone. The mouse acts as that finger on a desktop browser. Escape,
/// Backspace outside text input and the browser's back (its history) are the back key; the page
/// hidden and shown are the background and the foreground.
class WebInput {
public:
    /// Starts listening on the canvas of `context` (not owned; it must outlive this).
    explicit WebInput(WebCanvasContext& context);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// The events since the last call, oldest first.
    std::vector<PlatformEvent> pollEvents();
    /// While on, keys type text (TextInput, TextBackspace) instead of acting as the back key.
    void setTextInput(bool on) { textInput_ = on; }

    // Called by the page's listeners.
    void pushTouch(PlatformEventType type, long finger, double cssX, double cssY);
    void pushKey(const char* key);
    void pushVisibility(bool hidden);
    void pushResize();

private:
    WebCanvasContext& context_;
    std::vector<PlatformEvent> events_;
    long finger_ = -1; // the finger that is down, -1 when none
    bool textInput_ = false;
    bool hidden_ = false;
};

} // namespace engine
