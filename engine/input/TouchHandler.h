#pragma once
#include "engine/input/Touch.h"

namespace engine {

/// Receives single touches from the touch dispatcher. A handler claims a touch by returning
/// true from `onTouchBegan`; only then does it hear that touch's moves and its end.
class TouchHandler {
public:
    virtual ~TouchHandler() = default;

    /// A touch went down. Return true to claim it.
    virtual bool onTouchBegan(const Touch& touch) { return false; }
    /// A claimed touch moved.
    virtual void onTouchMoved(const Touch& touch) {}
    /// A claimed touch lifted.
    virtual void onTouchEnded(const Touch& touch) {}
    /// A claimed touch was taken away (by the system, or input was switched off).
    virtual void onTouchCancelled(const Touch& touch) {}
};

} // namespace engine
