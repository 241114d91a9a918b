#pragma once
// Crash-safe file writing: the only way the engine and the game write files.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `bytes` so that, whatever happens, the file holds either its
/// old content or the whole new one. Writes a temporary file beside the target, checks every
/// write, flushes it to disk, renames it over the target and flushes the folder. On failure the
/// old file stays intact, the temporary is removed, a log line says why, and it returns false.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

/// The same for a block of memory (encoded pictures and the like).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

} // namespace engine
