#pragma once
// The base of everything a node can be told to do over time.
#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Something a node does over time: move, fade, wait, call back... An action runs on one node
/// at a time, through `Node::runAction`; the action manager steps it once per frame.
///
/// Writing an action: derive from IntervalAction (or InstantAction), capture the start state
/// in `startWithTarget` and apply progress t (0 to 1) in `update`.
class Action : public Ref {
public:
    /// A fresh, autoreleased copy with the same settings, not running and without the tag.
    virtual Action* clone() const = 0;
    /// An autoreleased action that undoes this one, or nullptr (with a log line) where none
    /// exists, such as for the "to" actions.
    virtual Action* reverse() const;

    /// Starts the action on `target`. Called by the action manager (and by containers).
    virtual void startWithTarget(Node* target);
    /// Stops the action: it was removed, or it finished. The target is forgotten.
    virtual void stop();
    /// Advances the action by dt seconds.
    virtual void step(double dt) = 0;
    /// True once the action has run its course.
    virtual bool isDone() const = 0;
    /// Applies progress t: 0 at the start, 1 at the end (easing may overshoot both).
    virtual void update(double t) {}

    /// The node the action runs on, or nullptr when it is not running.
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Action() = default;

    /// Containers call children that may stop (or stop and restart) this very action; they
    /// note `runCount()` before such a call and go on only while `isStillRun(noted)` holds.
    unsigned runCount() const { return runCount_; }
    bool isStillRun(unsigned noted) const { return target_ && runCount_ == noted; }

    Node* target_ = nullptr;
    int tag_ = -1;

private:
    unsigned runCount_ = 0;
};

/// An action with a known duration in seconds (0 for instants).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;
    void startWithTarget(Node* target) override;
    /// Adds dt to the elapsed time and applies the matching progress. Time is summed in double
    /// and the end is reached on the frame where the summed steps reach the duration.
    void step(double dt) override;
    bool isDone() const override;

    /// Total time in seconds.
    double duration() const { return duration_; }
    /// Seconds run since the start.
    double elapsed() const { return elapsed_; }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

    double duration_;
    double elapsed_ = 0;
    bool stepped_ = false;
};

/// An action spread over its duration.
class IntervalAction : public FiniteTimeAction {
public:
    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override;

protected:
    using FiniteTimeAction::FiniteTimeAction;
};

/// An action that happens at once, on the first step after it starts.
class InstantAction : public FiniteTimeAction {
public:
    InstantAction* clone() const override = 0;
    InstantAction* reverse() const override;

protected:
    InstantAction() : FiniteTimeAction(0) {}
};

/// Slack used when comparing summed frame times with durations (seconds).
inline constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
