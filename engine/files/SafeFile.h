#pragma once
// Crash-safe file writing: the only way the engine and the game write files.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `bytes` so that, whatever happens, the file holds either its
/// old content or the whole new one. Writes a temporary file "<path>.tmp-<pid>-<n>" beside the
/// target (a fresh name is taken when one is already there), checks every write, flushes it to
/// disk, renames it over the target and flushes the folder. On failure the old file stays
/// intact, the temporary is removed, a log line says why, and it returns false. A file inside
/// the writable folder is written only by the copy of the game that holds that folder
/// (DataFolderLock); in another copy the write is refused the same way. Tests inject failures
/// at each step through FileFaults.
///
/// For crash tests, the environment variable BELVORA_KILL_AT="<step>:<n>" makes the process kill
/// itself (SIGKILL) at the n-th time (from 1) it reaches that step of any safe write: "write"
/// (half the bytes written), "fsync" (before the file flush), "rename" (before the rename) or
/// "dirsync" (after the rename, before the folder flush). Unset, it does nothing.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

/// The same for a block of memory (encoded pictures and the like).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

/// True when `name` (a bare file name) is a temporary that a safe write of the file `target`
/// (also a bare name) makes: `target` + ".tmp-<digits>-<digits>".
bool isTemporaryNameFor(const std::string& name, const std::string& target);

/// Removes the temporaries that interrupted safe writes of `path` left beside it: names of the
/// pattern above whose writing process is gone (or that are older than ten minutes); a write in
/// flight in this or another live process is left alone. Nothing else is touched. Returns how
/// many were removed (with one log line when any were).
int removeStaleTemporaries(const std::string& path);

} // namespace engine
