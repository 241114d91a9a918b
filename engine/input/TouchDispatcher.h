#pragma once
// Hands touches from the host to targeted single-touch handlers.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchHandler.h"

namespace engine {

/// Delivers each touch to handlers in ascending priority (lower numbers first; equal priorities
/// in registration order). Every handler may claim a touch as it begins; a swallowing handler
/// that claims it hides it from the handlers after it. Claimers then get the touch's moves and
/// its end, or its cancellation. Registering keeps no ownership: a handler must unregister
/// before it goes away (layers do so themselves). Handlers may register or unregister others,
/// or themselves, from inside a callback: registrations take effect after the current event,
/// and an unregistered handler hears nothing more, not even later in the same event.
class TouchDispatcher {
public:
    /// Registers `handler` with a priority; `swallows` hides the touches it claims from later
    /// handlers. Registering a handler again changes its priority and swallowing.
    void addTargetedHandler(TouchHandler* handler, int priority, bool swallows);
    /// Unregisters `handler`; it hears nothing more, not even the end of touches it claimed.
    void removeHandler(TouchHandler* handler);
    /// Unregisters every handler and forgets every touch in flight.
    void removeAllHandlers();
    /// True when `handler` is registered (or about to be, when added during an event).
    bool hasHandler(const TouchHandler* handler) const;

    /// Switches dispatching on or off. Switching off cancels the touches in flight (their
    /// claimers get `onTouchCancelled`) and drops new events until switched on again.
    void setEnabled(bool enabled);
    /// True while touches are dispatched.
    bool isEnabled() const { return enabled_; }

    /// Entry points for the host, with locations in design points.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);

    /// Number of touches in flight that some handler claimed.
    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    struct Entry {
        TouchHandler* handler;
        int priority;
        bool swallows;
        uint64_t order;
        bool removed = false;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<TouchHandler*> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void deliver(int id, Vec2 location, Phase phase);
    void finishDispatch();
    void insertSorted(const Entry& entry);
    bool isLive(const TouchHandler* handler) const;

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    std::map<int, ActiveTouch> touches_;
    uint64_t nextOrder_ = 0;
    int dispatchDepth_ = 0;
    bool enabled_ = true;
};

} // namespace engine
