#pragma once
// The game's one source of random numbers, seedable so a run can be replayed.
#include <cstdint>

namespace game {

/// A process-wide random engine (32-bit Mersenne Twister). Until `seed` is called it starts from
/// a seed taken from the system's entropy source; the runner seeds it from its `--seed` option,
/// and tests seed it and print the seed. Game thread only.
class GameRandom {
public:
    /// Restarts the sequence from `value`.
    static void seed(uint32_t value);
    /// The seed the current sequence started from.
    static uint32_t currentSeed();
    /// The next number of the sequence, uniformly distributed over all 32-bit values.
    static uint32_t next();
};

} // namespace game
