#pragma once
// Seeds for tests that play random cases, so any failure can be replayed.
#include <cstdint>

namespace testsupport {

/// The seed `BELVORA_TEST_SEED` names, or a fresh random one; printed under `testName` (with how
/// to replay it) so a failure's seed stands in the test's output.
uint32_t randomSeed(const char* testName);

} // namespace testsupport
