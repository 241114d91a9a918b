/*
 * Routes each touch to the handlers that claimed it, while letting callbacks change the
 * registrations. touchBegan offers a touch in priority order and stores its claimers in touches_;
 * deliver() sends later events to those alone. dispatchDepth_ counts events in progress: above
 * zero, new registrations wait in pending_ and removed entries are only marked, and finishDispatch
 * applies both when it is back at zero. Nothing locks, so calls must not overlap between threads.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallows) {
    if (!handler) return;
    // A fresh order number each time means that registering again also moves a handler behind
    // others of equal priority.
    Entry entry{handler, priority, swallows, nextOrder_++};
    if (dispatchDepth_ > 0) {
        // The last registration within an event wins: priority 5 and then 2 leaves only the 2
        // waiting.
        std::erase_if(pending_, [&](const Entry& e) { return e.handler == handler; });
        pending_.push_back(entry);
        return;
    }
    std::erase_if(entries_, [&](const Entry& e) { return e.handler == handler; });
    insertSorted(entry);
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
    std::erase_if(pending_, [&](const Entry& e) { return e.handler == handler; });
    // The mark makes isLive() answer no at once, even in the middle of an event; the entry itself
    // goes in finishDispatch.
    for (Entry& entry : entries_)
        if (entry.handler == handler) entry.removed = true;
    for (auto& [id, active] : touches_) std::erase(active.claimers, handler);
    if (dispatchDepth_ == 0) finishDispatch();
}

void TouchDispatcher::removeAllHandlers() {
    pending_.clear();
    for (Entry& entry : entries_) entry.removed = true;
    touches_.clear();
    if (dispatchDepth_ == 0) finishDispatch();
}

bool TouchDispatcher::hasHandler(const TouchHandler* handler) const {
    return isLive(handler) || std::any_of(pending_.begin(), pending_.end(),
                                          [&](const Entry& e) { return e.handler == handler; });
}

void TouchDispatcher::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    // Ids are copied first because deliver() erases from touches_, and a callback may remove more,
    // hence the second lookup. deliver() is called directly because touchCancelled already refuses
    // events now that enabled_ is false.
    std::vector<int> ids;
    for (const auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) deliver(id, it->second.touch.location(), Phase::Cancelled);
    }
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    if (!enabled_) return;
    if (touches_.count(id)) {
        log("TouchDispatcher: touch %d began again before it ended; cancelling the old one", id);
        deliver(id, location, Phase::Cancelled);
    }
    Touch touch(id, location);
    std::vector<TouchHandler*> claimers;
    ++dispatchDepth_;
    auto entries = entries_;
    for (const Entry& entry : entries) {
        // Asks entries_, not the copy being walked, whose removed flags date from the start of the
        // event.
        if (!isLive(entry.handler)) continue;
        if (!entry.handler->onTouchBegan(touch)) continue;
        claimers.push_back(entry.handler);
        if (entry.swallows) break;
    }
    --dispatchDepth_;
    // Handlers unregistered during this event lose their claim.
    std::erase_if(claimers, [&](TouchHandler* h) { return !isLive(h); });
    if (!claimers.empty()) {
        touches_.insert_or_assign(id, ActiveTouch{touch, std::move(claimers)});
        // Input was switched off by one of the handlers: this touch is cancelled at once.
        if (!enabled_) deliver(id, location, Phase::Cancelled);
    }
    if (dispatchDepth_ == 0) finishDispatch();
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
    if (enabled_) deliver(id, location, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
    if (enabled_) deliver(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, Vec2 location) {
    if (enabled_) deliver(id, location, Phase::Cancelled);
}

// Touches nobody claimed are not in the map and end here. The claimers are copied, and a finished
// touch is erased before any callback, so a handler that clears or cancels touches neither breaks
// this loop nor gets a second ending for this one.
void TouchDispatcher::deliver(int id, Vec2 location, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.touch.moveTo(location);
    ActiveTouch active = it->second;
    if (phase != Phase::Moved) touches_.erase(it);

    ++dispatchDepth_;
    for (TouchHandler* handler : active.claimers) {
        if (!isLive(handler)) continue;
        switch (phase) {
        case Phase::Moved: handler->onTouchMoved(active.touch); break;
        case Phase::Ended: handler->onTouchEnded(active.touch); break;
        case Phase::Cancelled: handler->onTouchCancelled(active.touch); break;
        }
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) finishDispatch();
}

void TouchDispatcher::finishDispatch() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    auto pending = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pending_.clear();
    for (const Entry& entry : pending) {
        std::erase_if(entries_, [&](const Entry& e) { return e.handler == entry.handler; });
        insertSorted(entry);
    }
    // Touches whose claimers have all unregistered would otherwise still count as active.
    std::erase_if(touches_, [](const auto& item) { return item.second.claimers.empty(); });
}

void TouchDispatcher::insertSorted(const Entry& entry) {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry,
                               [](const Entry& a, const Entry& b) {
                                   // With priorities 0, 0, 5 in the list, a new 0 has the highest
                                   // order and lands third, just before the 5.
                                   return a.priority != b.priority ? a.priority < b.priority
                                                                   : a.order < b.order;
                               });
    entries_.insert(at, entry);
}

bool TouchDispatcher::isLive(const TouchHandler* handler) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.handler == handler && !e.removed; });
}

} // namespace engine
