/*
 * Builds larger actions out of smaller ones by turning the parent's time into time for its
 * children. Sequence, Spawn and Repeat get a progress t, convert it to seconds and give a child
 * its own progress; a child is started, updated and, once its end is reached, stopped.
 * RepeatForever has no total length, so it passes on step() and lets the inner action keep the
 * clock. A child's update can run user code that stops or restarts the parent, so the parents note
 * runCount() beforehand and return when isStillRun() fails.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Takes a reference to each action and gives up at the first null. On false, `out` may hold the
// actions before it; the callers drop the list, which releases them.
bool collect(const std::vector<FiniteTimeAction*>& actions, const char* who,
             std::vector<RefPtr<FiniteTimeAction>>& out) {
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("%s::create: an action in the list is null", who);
            return false;
        }
        out.emplace_back(action);
    }
    return true;
}

// Copies the children, because they hold the state of their run and two parents must not share it.
// `make` gets raw pointers, and create() then retains them.
template <class Make>
auto cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions, Make&& make) {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions) copies.push_back(action->clone());
    return make(copies);
}
} // namespace

// --- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> held;
    if (!collect(actions, "Sequence", held)) return nullptr;
    // An empty list is accepted and gives a sequence of length 0.
    double total = 0;
    for (const auto& action : held) total += action->duration();
    return autoreleased(new Sequence(std::move(held), total));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : IntervalAction(duration), actions_(std::move(actions)) {
    double start = 0;
    // Durations 1, 0 and 2 give starts 0, 1 and 1.
    for (const auto& action : actions_) {
        starts_.push_back(start);
        start += action->duration();
    }
}

Sequence* Sequence::clone() const {
    return cloneAll(actions_, [](const auto& copies) { return create(copies); });
}

// Reverses each child and their order. One child without a reverse, such as a MoveTo, makes the
// whole result nullptr.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

// Starts no child yet: update() does so when its turn comes, so that a MoveTo, for example, reads
// the position left by the child before it.
void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Children before current_ were stopped by update() and later ones have not started, so at
    // most one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    IntervalAction::stop();
}

// Finishes every child whose end has passed, then updates the one in progress. With durations 1, 0
// and 2 and t = 0.5, now is 1.5: the first two get 1.0 and are stopped, and the third gets (1.5 -
// 1) / 2 = 0.25.
void Sequence::update(double t) {
    double now = t * duration_;
    unsigned run = runCount();
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        double start = starts_[current_], length = action->duration();
        // The epsilon absorbs rounding in t * duration_, and the length test keeps instants out of
        // the division below.
        bool reached = length <= 0 || now + kActionTimeEpsilon >= start + length;
        action->update(reached ? 1.0 : (now - start) / length);
        // After a restart, current_ belongs to the new run, and advancing it would skip a child.
        if (!isStillRun(run) || !reached) return;
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> held;
    if (!collect(actions, "Spawn", held)) return nullptr;
    double longest = 0;
    for (const auto& action : held) longest = std::max(longest, action->duration());
    return autoreleased(new Spawn(std::move(held), longest));
}

// finished_ is sized from actions_, since the parameter has been moved from; this relies on
// actions_ being declared first.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : IntervalAction(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

Spawn* Spawn::clone() const {
    return cloneAll(actions_, [](const auto& copies) { return create(copies); });
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

// Starts all children at once, so they all read the node before any of them has been updated by
// this run.
void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    unsigned run = runCount();
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
        if (!isStillRun(run)) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->target()) actions_[i]->stop();
    IntervalAction::stop();
}

// With children of 1 and 2 seconds and t = 0.75, now is 1.5: the first gets 1.0 and is stopped,
// the second gets 0.75.
void Spawn::update(double t) {
    double now = t * duration_;
    unsigned run = runCount();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Skipping finished children makes an instant fire once per run, not on every frame.
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        double length = action->duration();
        bool reached = length <= 0 || now + kActionTimeEpsilon >= length;
        action->update(reached ? 1.0 : now / length);
        // This comes before the flag is set, because a restart has cleared finished_ and the new
        // run still needs this child.
        if (!isStillRun(run)) return;
        if (reached) {
            action->stop();
            finished_[i] = true;
        }
    }
}

// --- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Tested before construction, because the constructor reads the action's duration.
    if (!action) {
        log("Repeat::create: the action is null");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : IntervalAction(action->duration() * times), inner_(action), times_(times) {}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    completed_ = 0;
    // With times_ at 0 the inner action is never started, and update() and stop() leave it alone.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_ && inner_->target()) inner_->stop();
    IntervalAction::stop();
}

// Runs as many rounds as the time covers, so a long frame skips none. For a length of 2, 3 times
// and t = 0.75, now is 4.5: two rounds finish and the third gets (4.5 - 4) / 2 = 0.25. Rounds of
// length 0 all run in one update.
void Repeat::update(double t) {
    double now = t * duration_;
    double length = inner_->duration();
    unsigned run = runCount();
    while (completed_ < times_) {
        double loopStart = completed_ * length;
        bool reached = length <= 0 || now + kActionTimeEpsilon >= loopStart + length;
        inner_->update(reached ? 1.0 : (now - loopStart) / length);
        if (!isStillRun(run) || !reached) return;
        inner_->stop();
        ++completed_;
        // A fresh start lets a relative action such as MoveBy go on from where the last round
        // ended.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
}

// --- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever::create: the action is null");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->target()) inner_->stop();
    Action::stop();
}

// Starts at most one new round per call. If the inner action lasts 1 second and its clock reads
// 1.03, the next round begins with a step of 0.03.
void RepeatForever::step(double dt) {
    unsigned run = runCount();
    inner_->step(dt);
    if (!isStillRun(run) || !inner_->isDone()) return;
    // Start the next round at once with the time left over, so rounds do not drift.
    double carry = std::max(0.0, inner_->elapsed() - inner_->duration());
    inner_->stop();
    inner_->startWithTarget(target_);
    // An inner action of length 0 waits for the next step, so it runs once per step and not twice.
    if (inner_->duration() > 0) inner_->step(carry);
}

} // namespace engine
