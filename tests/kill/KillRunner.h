#pragma once
// The crash test: starts the worker again and again in one data folder, kills it with SIGKILL at
// a seeded moment or at a chosen step of a safe write, and checks on every restart that the folder
// holds what the last finished save left, or what the save in flight would have left, and
// nothing half-written.
#include <cstdint>
#include <string>

namespace killtest {

/// How a run goes.
struct RunSettings {
    std::uint32_t seed = 1;
    int rounds = 200;          ///< worker starts (each one a restart)
    int savesPerRound = 12;    ///< saves a worker makes when not killed
    std::string folder;        ///< the scratch folder; a fresh one under the temporary folder when empty
    std::string self;          ///< this program, started as the worker
};

/// Runs the crash test; prints the seed first, a line per failure (with the seed and round that
/// reproduce it) and the figures at the end. Returns 0 when nothing failed.
int runKillTest(const RunSettings& settings);

} // namespace killtest
