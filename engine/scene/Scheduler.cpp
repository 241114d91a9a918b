/*
 * Keeps timed callbacks in scheduling order, per-frame updates sorted by priority, and a set of
 * paused targets. Removal only flags an entry; purgeRemoved erases flagged entries once no tick is
 * running, so lookups have to skip them until then. A tick walks copies of both lists, updates
 * first, and those copies share ownership of the entries they run.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Time sums are kept in double; this absorbs the rounding of summed frame steps so that, say,
// 15 steps of 1/60 s count as the full 0.25 s.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

struct Scheduler::Timer {
    const void* target;
    std::string key;
    SchedulerCallback callback;
    double interval;
    double delay;
    unsigned repeat;
    unsigned timesRun = 0;
    double elapsed = 0;
    bool waitingForDelay;
    bool removed = false;
};

struct Scheduler::Update {
    const void* target;
    int priority;
    SchedulerCallback callback;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// An old timer with the same key is flagged before the new one is appended, so a replacement moves
// to the end of the run order and counts from zero.
void Scheduler::schedule(const void* target, const std::string& key, SchedulerCallback callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!target || !callback) return;
    if (Timer* old = findTimer(target, key)) old->removed = true;
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    // Without a delay the first run comes after one full interval, not at once. With a delay it
    // comes when the delay ends, and intervals count from there.
    timer->waitingForDelay = delay > 0;
    timers_.push_back(std::move(timer));
    if (paused) pauseTarget(target);
    purgeRemoved();
}

void Scheduler::scheduleOnce(const void* target, const std::string& key,
                             SchedulerCallback callback, float delay, bool paused) {
    // Interval 0 makes the timer due at the first tick once the delay is over, and repeat 0 ends
    // it after that run.
    schedule(target, key, std::move(callback), 0, 0, delay, paused);
}

void Scheduler::scheduleUpdate(const void* target, int priority, SchedulerCallback callback,
                               bool paused) {
    if (!target || !callback) return;
    unscheduleUpdate(target);
    auto update = std::make_shared<Update>();
    update->target = target;
    update->priority = priority;
    update->callback = std::move(callback);
    // upper_bound lands behind entries of equal priority, which keeps them in scheduling order:
    // adding 0 to -1, 0, 5 puts it just before 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const auto& u) { return p < u->priority; });
    updates_.insert(at, std::move(update));
    if (paused) pauseTarget(target);
    purgeRemoved();
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* timer = findTimer(target, key)) timer->removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& update : updates_)
        if (update->target == target) update->removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers_)
        if (timer->target == target) timer->removed = true;
    for (auto& update : updates_)
        if (update->target == target) update->removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) timer->removed = true;
    for (auto& update : updates_) update->removed = true;
    paused_.clear();
    purgeRemoved();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& u) { return u->target == target && !u->removed; });
}

void Scheduler::pauseTarget(const void* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) > 0; }

void Scheduler::forgetTarget(const void* target) {
    unscheduleAllForTarget(target);
    // The set holds bare addresses, so an entry left behind would start a later object at the same
    // address paused.
    paused_.erase(target);
}

void Scheduler::update(float dt) {
    double scaled = double(dt) * timeScale_;
    updating_ = true;
    // Snapshots: what is added during the tick waits for the next one; removal is a flag that
    // every step checks right before it runs a callback.
    auto updates = updates_;
    auto timers = timers_;
    for (auto& update : updates)
        if (!update->removed && !isTargetPaused(update->target)) update->callback(float(scaled));
    for (auto& timer : timers)
        if (!timer->removed && !isTargetPaused(timer->target)) advanceTimer(*timer, scaled);
    updating_ = false;
    purgeRemoved();
}

// With interval 0.25 and ticks of 0.1, elapsed reaches 0.3 on the third tick; the callback gets
// 0.3 and 0.05 carries over, so the next run needs only 0.2 more.
void Scheduler::advanceTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    double due = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < due) return;

    double sinceLast = timer.elapsed;
    // The tolerance can let a timer fire slightly early, which would leave a tiny negative rest
    // without the clamp.
    timer.elapsed = std::max(0.0, timer.elapsed - due);
    // After a long frame the timer fires once, not in a burst; keep less than one interval.
    if (timer.interval > 0 && timer.elapsed >= timer.interval) timer.elapsed = 0;
    // A per-frame timer has no interval to carry time into; without this reset the rest of its
    // delay would be added to the next dt it reports.
    if (timer.interval <= 0) timer.elapsed = 0;
    timer.waitingForDelay = false;
    ++timer.timesRun;
    // With repeat 2 the third run is the last, as 3 > 2. The flag is set before the call, so the
    // callback can schedule the same key afresh.
    bool finished = timer.repeat != kRepeatForever && timer.timesRun > timer.repeat;
    if (finished) timer.removed = true;
    // The tick's snapshot keeps this timer, and so the running function, alive even when the
    // callback replaces or removes it.
    timer.callback(float(sinceLast));
}

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const {
    for (const auto& timer : timers_)
        if (timer->target == target && !timer->removed && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::purgeRemoved() {
    if (updating_) return;
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    std::erase_if(updates_, [](const auto& u) { return u->removed; });
}

} // namespace engine
