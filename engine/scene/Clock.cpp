/*
 * Hands out frame steps, either constant or measured on a steady clock that changes to the system
 * time cannot disturb.
 */
#include "engine/scene/Clock.h"

namespace engine {

Clock::Clock(double fixedStep) : fixedStep_(fixedStep), last_(std::chrono::steady_clock::now()) {}

Clock Clock::realTime() { return Clock(0); }

// A step of zero or less becomes 1/60, since 0 marks real time.
Clock Clock::fixedStep(double step) { return Clock(step > 0 ? step : 1.0 / 60.0); }

double Clock::tick() {
    if (isFixedStep()) return fixedStep_;
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

void Clock::restart() { last_ = std::chrono::steady_clock::now(); }

} // namespace engine
