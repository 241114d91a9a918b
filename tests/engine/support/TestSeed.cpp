/*
 * Takes the seed from the environment when one is set, otherwise from random_device, and prints
 * whichever it used before returning it.
 */
#include "engine/support/TestSeed.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace testsupport {

uint32_t randomSeed(const char* testName) {
    const char* fixed = std::getenv("BELVORA_TEST_SEED");
    const uint32_t seed = fixed ? uint32_t(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::printf("%s seed %u (set BELVORA_TEST_SEED to replay)\n", testName, seed);
    return seed;
}

} // namespace testsupport
