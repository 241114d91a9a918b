#pragma once
// Input and lifecycle events as the platform layer hands them to the engine.
#include <string>

namespace engine {

/// What happened.
enum class PlatformEventType {
    TouchBegan,      ///< a finger (or the mouse button) went down
    TouchMoved,      ///< it moved while down
    TouchEnded,      ///< it went up
    BackKey,         ///< the back key (Esc, Backspace outside text input, AC Back)
    TextInput,       ///< text typed while text input is on (`text` holds UTF-8)
    TextBackspace,   ///< Backspace while text input is on
    EnterBackground, ///< the app left the foreground (minimised, focus lost)
    EnterForeground, ///< the app came back
    Resized,         ///< the drawable changed size (`x`, `y` hold the new size in pixels)
    Quit,            ///< the user closed the window
};

/// One event. Touch positions are in drawable pixels with the origin at the top-left, y down.
struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    int touchId = 0;
    float x = 0, y = 0;
    std::string text;
};

} // namespace engine
