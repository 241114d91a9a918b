#pragma once
// Named notifications from any part of the game to whoever listens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

/// Delivers posted notifications to the observers of their name, in the order they were added.
/// An observer is identified by its target (any pointer, usually the listening object) and the
/// name. Observers may add or remove observers, themselves included, while a post runs: a removed
/// observer is not called any more, and one added during a post is first called by the next post.
class NotificationCenter {
public:
    /// What an observer runs; `object` is whatever the poster passed (may be null).
    using Callback = std::function<void(Ref* object)>;

    /// The one instance.
    static NotificationCenter& instance();

    /// Makes `target` observe `name`. A target observes a name once: adding it again replaces
    /// the callback.
    void addObserver(const void* target, const std::string& name, Callback callback);
    /// Stops `target` observing `name`.
    void removeObserver(const void* target, const std::string& name);
    /// Stops `target` observing anything; call it from the target's destructor.
    void removeAllObservers(const void* target);
    /// Calls every observer of `name` with `object`, which is retained while the post runs.
    void post(const std::string& name, Ref* object = nullptr);
    /// True when `target` observes `name`.
    bool isObserving(const void* target, const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    void removeWhere(const std::function<bool(const Observer&)>& matches);

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace engine
