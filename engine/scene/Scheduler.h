#pragma once
// Per-target timed callbacks and per-frame updates, ticked once per frame by the director.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// A scheduled callback; receives the seconds since it last ran (or since it was scheduled).
using SchedulerCallback = std::function<void(float dt)>;

/// Runs callbacks for targets (any object address; nodes use themselves). A target's callbacks
/// are told apart by a key. Each frame, per-frame updates run first, in ascending priority
/// (equal priorities in the order they were scheduled), then the timed callbacks in the order
/// they were scheduled. Callbacks may schedule or unschedule anything, themselves included:
/// what is scheduled during a tick first runs in the next one; what is unscheduled never runs
/// again, not even later in the same tick.
class Scheduler {
public:
    /// Repeat count of a callback that runs until it is unscheduled.
    static constexpr unsigned kRepeatForever = UINT_MAX;
    /// Priority of the engine's own per-frame work (the action manager); runs before all else.
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls `callback` every `interval` seconds (0: every frame) after an initial `delay`;
    /// it runs `repeat` + 1 times in all, or forever with kRepeatForever. Scheduling a key the
    /// target already uses replaces the old callback. `paused` true pauses the whole target;
    /// false leaves the target's pause state as it is.
    void schedule(const void* target, const std::string& key, SchedulerCallback callback,
                  float interval, unsigned repeat = kRepeatForever, float delay = 0,
                  bool paused = false);
    /// Calls `callback` once, `delay` seconds from now (0: at the next tick).
    void scheduleOnce(const void* target, const std::string& key, SchedulerCallback callback,
                      float delay, bool paused = false);
    /// Calls `callback` every frame. One per target: scheduling again replaces it.
    void scheduleUpdate(const void* target, int priority, SchedulerCallback callback,
                        bool paused = false);

    /// Removes the target's callback with `key`, if any.
    void unschedule(const void* target, const std::string& key);
    /// Removes the target's per-frame update, if any.
    void unscheduleUpdate(const void* target);
    /// Removes every callback and the update of `target`. Its pause state stays.
    void unscheduleAllForTarget(const void* target);
    /// Removes every callback of every target and forgets all pause states.
    void unscheduleAll();

    /// True when the target has a live callback with `key`.
    bool isScheduled(const void* target, const std::string& key) const;
    /// True when the target has a per-frame update.
    bool isUpdateScheduled(const void* target) const;

    /// Holds back every callback of `target` until it is resumed. Works before anything is
    /// scheduled for it, too.
    void pauseTarget(const void* target);
    /// Lets the target's callbacks run again; their timers continue where they stopped.
    void resumeTarget(const void* target);
    /// True while the target is paused.
    bool isTargetPaused(const void* target) const;
    /// Forgets the pause state of a target that is going away.
    void forgetTarget(const void* target);

    /// Multiplies every dt the scheduler hands out (1 is real speed).
    void setTimeScale(float scale) { timeScale_ = scale; }
    /// The current time scale.
    float timeScale() const { return timeScale_; }

    /// Advances every callback by dt seconds. Called once per frame by the director.
    void update(float dt);

private:
    struct Timer;
    struct Update;

    Timer* findTimer(const void* target, const std::string& key) const;
    void advanceTimer(Timer& timer, double dt);
    void purgeRemoved();

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    std::unordered_set<const void*> paused_;
    float timeScale_ = 1;
    bool updating_ = false;
};

} // namespace engine
