/*
 * Keeps the target and the elapsed time of running actions and turns each step into a progress
 * value for `update`. Starting sets the target and raises the run count, so a restart can be told
 * from the run before it; stopping clears the target.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Action* Action::reverse() const {
    log("Action::reverse: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    ++runCount_;
}

void Action::stop() { target_ = nullptr; }

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

void FiniteTimeAction::step(double dt) {
    elapsed_ += dt;
    stepped_ = true;
    // At 0.1 of 0.2 seconds the progress is 0.5. The end gives exactly 1, and a zero duration
    // never reaches the division.
    bool atEnd = duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_;
    update(atEnd ? 1.0 : std::max(0.0, elapsed_ / duration_));
}

// Requires a step, so that an action of zero duration still gets its `update(1)` before it counts
// as done.
bool FiniteTimeAction::isDone() const {
    return stepped_ && (duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_);
}

IntervalAction* IntervalAction::reverse() const {
    log("IntervalAction::reverse: this action has no reverse");
    return nullptr;
}

InstantAction* InstantAction::reverse() const {
    log("InstantAction::reverse: this action has no reverse");
    return nullptr;
}

} // namespace engine
