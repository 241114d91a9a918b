#pragma once
// Shared by the fuzz targets: exact value comparison that lets nan equal nan.
#include "engine/data/Value.h"

namespace fuzz {

/// True when both values hold the same data; reals compare bit-for-bit-ish (nan equals nan).
bool sameValue(const engine::Value& a, const engine::Value& b);

/// Silences the engine's log so the fuzzer's output stays readable.
void silenceLog();

} // namespace fuzz
