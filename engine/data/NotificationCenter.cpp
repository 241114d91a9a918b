/*
 * Keeps one list of target, name and callback entries and runs the matching callbacks inside the
 * poster's own call. Entries are shared pointers, so post can work from its own copy of the
 * matches while callbacks change the list. Targets are compared as addresses and never
 * dereferenced.
 */
#include "engine/data/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    // The old entry is marked rather than changed in place: its callback may be running now.
    removeObserver(target, name);
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
}

void NotificationCenter::removeWhere(const std::function<bool(const Observer&)>& matches) {
    auto end = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        if (!matches(*observer)) return false;
        // A running post may still hold this entry among its receivers, so erasing it from the
        // list is not enough; the flag stops the call.
        observer->removed = true;
        return true;
    });
    observers_.erase(end, observers_.end());
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    removeWhere([&](const Observer& observer) { return observer.target == target && observer.name == name; });
}

void NotificationCenter::removeAllObservers(const void* target) {
    removeWhere([&](const Observer& observer) { return observer.target == target; });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    RefPtr<Ref> keepAlive(object);
    // Callbacks may add or remove observers, which would invalidate iterators into observers_.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& observer : observers_) {
        if (observer->name == name) receivers.push_back(observer);
    }
    for (const auto& observer : receivers) {
        // Tested right before the call, since an earlier receiver may have removed this one.
        if (!observer->removed && observer->callback) observer->callback(object);
    }
}

bool NotificationCenter::isObserving(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        return observer->target == target && observer->name == name;
    });
}

} // namespace engine
