#pragma once
// Runs the actions of every node; the director's scheduler ticks it first thing each frame.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;

/// Keeps the running actions of every node (retained) and steps them once per frame, in the
/// order they were added per node. Actions and their callbacks may add, stop or remove any
/// action or node, their own included: added actions start stepping in the next frame, stopped
/// ones are never stepped again.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`. `paused` true pauses the whole target; false leaves its
    /// pause state as it is. An action already running somewhere is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops `action` wherever it runs.
    void removeAction(Action* action);
    /// Stops the first action of `target` with `tag`.
    void removeActionByTag(int tag, const Node* target);
    /// Stops every action of `target`. Its pause state stays.
    void removeAllActionsFromTarget(const Node* target);
    /// Stops every action and forgets every pause state.
    void removeAllActions();
    /// Stops the actions of a target that is going away and forgets its pause state.
    void forgetTarget(const Node* target);

    /// The first action of `target` with `tag`, or nullptr.
    Action* getActionByTag(int tag, const Node* target) const;
    /// Number of actions of `target` not yet finished.
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    /// Holds back the actions of `target`; works before it has any.
    void pauseTarget(const Node* target);
    /// Lets them run again.
    void resumeTarget(const Node* target);
    /// True while `target` is paused.
    bool isTargetPaused(const Node* target) const;

    /// Steps every action of every target that is not paused by dt seconds.
    void update(float dt);

private:
    struct TargetActions;

    TargetActions* find(const Node* target) const;
    void detach(TargetActions& entry, std::size_t index);
    void purgeEmpty();

    std::vector<std::shared_ptr<TargetActions>> targets_;
    std::unordered_map<const Node*, std::shared_ptr<TargetActions>> byTarget_;
    std::unordered_set<const Node*> paused_;
    bool updating_ = false;
};

} // namespace engine
