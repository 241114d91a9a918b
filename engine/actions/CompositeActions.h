#pragma once
// Actions made of other actions: one after another, together, repeated.
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

/// Runs actions one after another. Each starts where the one before ended in time, so several
/// instants at the same moment run in the same frame, in order.
class Sequence : public IntervalAction {
public:
    /// A sequence of `actions` (retained). A null entry gives nullptr and a log line.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    /// `Sequence::create(a, b, c)`.
    template <class... Actions>
    static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

protected:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs actions at the same time; it lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    /// A spawn of `actions` (retained). A null entry gives nullptr and a log line.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    /// `Spawn::create(a, b, c)`.
    template <class... Actions>
    static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

protected:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action `times` times, one run after another.
class Repeat : public IntervalAction {
public:
    /// Repeats `action` (retained); nullptr for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    /// The repeated action.
    FiniteTimeAction* innerAction() const { return inner_.get(); }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

/// Runs an action again and again until it is stopped (give it a tag to stop it by).
class RepeatForever : public Action {
public:
    /// Repeats `action` (retained) forever; nullptr for a null action.
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }

    /// The repeated action.
    FiniteTimeAction* innerAction() const { return inner_.get(); }

protected:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}

    RefPtr<FiniteTimeAction> inner_;
};

} // namespace engine
