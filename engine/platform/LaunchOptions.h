#pragma once
// What the host was asked to do at start-up, for the game to read.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// The launch options of this run, filled in by the host before the game starts.
struct LaunchOptions {
    /// The screen to start at ("" for the normal start).
    std::string startScene;
    /// A fixed seed for every random choice, when given.
    std::optional<uint32_t> seed;
    /// True for an off-screen run (tests, scripted runs).
    bool headless = false;
    /// True when a script drives the run on a fixed clock.
    bool scripted = false;

    /// The options of this run.
    static LaunchOptions& current();
};

} // namespace engine
