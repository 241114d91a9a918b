/*
 * Wraps one shared Mersenne Twister, created on first use, and remembers its seed so that a run
 * can be repeated.
 */
#include "game/play/GameRandom.h"

#include <random>

namespace game {

namespace {

struct RandomState {
    uint32_t seed;
    std::mt19937 engine;

    // The seed must stay declared before the engine, because members are initialised in
    // declaration order.
    RandomState() : seed(std::random_device{}()), engine(seed) {}
};

RandomState& state() {
    static RandomState instance;
    return instance;
}

} // namespace

void GameRandom::seed(uint32_t value) {
    state().seed = value;
    state().engine.seed(value);
}

uint32_t GameRandom::currentSeed() { return state().seed; }

uint32_t GameRandom::next() { return static_cast<uint32_t>(state().engine()); }

} // namespace game
