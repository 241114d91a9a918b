#pragma once
// Shared by the fuzz targets: exact value comparison, a quiet log and a scratch folder that the
// engine's files resolve through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Value.h"

namespace fuzz {

/// True when both values hold the same data; reals compare bit-for-bit-ish (nan equals nan).
bool sameValue(const engine::Value& a, const engine::Value& b);

/// Silences the engine's log so the fuzzer's output stays readable.
void silenceLog();

/// The input as text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A private folder (created once per process, ending in "/") that is the writable folder and the
/// first search path, followed by `searchPaths`; the asset root is `assetRoot`, or the folder
/// itself when that is empty. Emptied, with the file lookups forgotten, on every call. The safe
/// writer's flushes to disk are left out from the first call on (FileFaults::skipSyncs).
const std::string& freshFolder(const std::string& assetRoot = "", const std::vector<std::string>& searchPaths = {});

/// Removes `folder` and everything in it when the process exits.
void removeFolderAtExit(const std::string& folder);

/// Writes `bytes` to `folder` + `name`; aborts when it cannot (the target could not do its work).
void writeFile(const std::string& path, std::string_view bytes);

/// Stops the target: a property of the reader does not hold. Prints `why` first.
[[noreturn]] void fail(const std::string& why);

} // namespace fuzz
