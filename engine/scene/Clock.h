#pragma once
#include <chrono>

namespace engine {

/// Gives the time step of each frame: either real time, or a fixed step (scripts and tests
/// run on 1/60 s so that every run is the same).
class Clock {
public:
    /// A clock that measures real time between ticks.
    static Clock realTime();
    /// A clock whose every tick is `step` seconds.
    static Clock fixedStep(double step = 1.0 / 60.0);

    /// Seconds since the previous tick (or since the start or restart).
    double tick();
    /// Starts measuring afresh, so the next tick does not count the time before (after a pause).
    void restart();
    /// True for a fixed-step clock.
    bool isFixedStep() const { return fixedStep_ > 0; }
    /// The fixed step, or 0 for real time.
    double fixedStepSeconds() const { return fixedStep_; }

private:
    explicit Clock(double fixedStep);

    double fixedStep_;
    std::chrono::steady_clock::time_point last_;
};

} // namespace engine
