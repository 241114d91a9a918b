#pragma once
// One finger on the screen, in design points.
#include "engine/base/Geometry.h"

namespace engine {

/// A touch as handlers see it: where it is, where it was at the previous event and where it
/// began, all in design points (origin bottom-left).
class Touch {
public:
    Touch(int id, Vec2 start) : id_(id), location_(start), previous_(start), start_(start) {}

    /// The host's number for this finger; unique among the touches in flight.
    int id() const { return id_; }
    /// Where the touch is now.
    Vec2 location() const { return location_; }
    /// Where the touch was at the event before this one.
    Vec2 previousLocation() const { return previous_; }
    /// Where the touch began.
    Vec2 startLocation() const { return start_; }
    /// Movement since the previous event.
    Vec2 delta() const { return location_ - previous_; }

    /// Moves the touch to `location`; the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

} // namespace engine
