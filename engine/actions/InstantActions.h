#pragma once
// Actions that happen at once: call-backs, removal, visibility and placing.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Calls a function.
class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(double t) override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Calls a function with the node the action runs on.
class CallFuncN : public InstantAction {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(double t) override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

/// Removes the node from its parent; `cleanup` also stops its actions and callbacks.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(double t) override;

protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

/// Makes the node invisible.
class Hide : public InstantAction {
public:
    static Hide* create();
    Hide* clone() const override;
    InstantAction* reverse() const override;
    void update(double t) override;

protected:
    Hide() = default;
};

/// Makes the node visible.
class Show : public InstantAction {
public:
    static Show* create();
    Show* clone() const override;
    InstantAction* reverse() const override;
    void update(double t) override;

protected:
    Show() = default;
};

/// Puts the node at a position.
class Place : public InstantAction {
public:
    static Place* create(Vec2 position);
    Place* clone() const override;
    void update(double t) override;

protected:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

} // namespace engine
