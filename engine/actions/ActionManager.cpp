/*
 * Holds a list of retained actions per node and steps them, skipping paused nodes. An entry is
 * reachable through both the ordered list and the map, and the two must agree. Actions may change
 * these lists while they are stepped, so `update` walks over copies and checks the live list
 * around each step. Actions leave through `detach`, and emptied entries are dropped by
 * `purgeEmpty` once no update is running.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::TargetActions {
    Node* target;
    std::vector<Action*> actions; // retained
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // A set target marks an action as running. Starting it again would overwrite its target and
    // progress while it is still listed elsewhere.
    if (action->target()) {
        log("ActionManager::addAction: the action is already running; run a clone instead");
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) {
        auto created = std::make_shared<TargetActions>();
        created->target = target;
        targets_.push_back(created);
        byTarget_[target] = created;
        entry = created.get();
    }
    // Paired with the release in detach().
    action->retain();
    entry->actions.push_back(action);
    if (paused) pauseTarget(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->target()) return;
    TargetActions* entry = find(action->target());
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) detach(*entry, std::size_t(it - entry->actions.begin()));
    purgeEmpty();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i]->tag() == tag) {
            detach(*entry, i);
            break;
        }
    purgeEmpty();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    while (!entry->actions.empty()) detach(*entry, entry->actions.size() - 1);
    purgeEmpty();
}

void ActionManager::removeAllActions() {
    // The copy shares ownership of the entries, so they stay valid while stopping an action
    // changes `targets_`.
    auto targets = targets_;
    for (auto& entry : targets)
        while (!entry->actions.empty()) detach(*entry, entry->actions.size() - 1);
    paused_.clear();
    purgeEmpty();
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(target);
    paused_.erase(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (TargetActions* entry = find(target))
        for (Action* action : entry->actions)
            if (action->tag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    if (target) paused_.insert(target);
}

void ActionManager::resumeTarget(const Node* target) { paused_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) > 0; }

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets added during this pass are not in the copy, so their actions wait for the next
    // update.
    auto targets = targets_;
    for (auto& entry : targets) {
        // Emptiness is tested first: an entry emptied during this pass may belong to a node that
        // is gone, and the RefPtr below must not touch it.
        if (entry->actions.empty() || isTargetPaused(entry->target)) continue;
        // Keep the node and its actions alive while they run: an action may remove its own
        // node from the tree, or stop itself.
        RefPtr<Node> target(entry->target);
        std::vector<RefPtr<Action>> actions(entry->actions.begin(), entry->actions.end());
        for (auto& action : actions) {
            auto& live = entry->actions;
            // An earlier action in this pass may have removed this one; the copy still holds it,
            // but it must not be stepped.
            if (std::find(live.begin(), live.end(), action.get()) == live.end()) continue;
            // An earlier action may also have paused the node, which holds back the rest of its
            // actions at once.
            if (isTargetPaused(entry->target)) break;
            action->step(dt);
            // Searched again because the step may have changed the list, so an index from before
            // it could remove the wrong action.
            auto it = std::find(live.begin(), live.end(), action.get());
            if (it != live.end() && action->isDone()) detach(*entry, std::size_t(it - live.begin()));
        }
    }
    updating_ = false;
    purgeEmpty();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second.get();
}

void ActionManager::detach(TargetActions& entry, std::size_t index) {
    Action* action = entry.actions[index];
    // Taken off the list before it is stopped, so calls made from `stop` no longer find it. The
    // release comes last, as it may destroy the action.
    entry.actions.erase(entry.actions.begin() + std::ptrdiff_t(index));
    action->stop();
    action->release();
}

void ActionManager::purgeEmpty() {
    // During an update the emptied entries stay, so pointers to them remain valid and a new action
    // for the same node reuses its entry; update() calls this again at its end.
    if (updating_) return;
    std::erase_if(targets_, [&](const auto& entry) {
        if (!entry->actions.empty()) return false;
        byTarget_.erase(entry->target);
        return true;
    });
}

} // namespace engine
