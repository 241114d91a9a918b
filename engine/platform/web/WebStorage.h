#pragma once
// The browser's lasting storage: a folder kept in IndexedDB across visits.
#include <string>

namespace engine::web {

/// Mounts a folder at `folder` whose files live in the page's IndexedDB, and starts loading what
/// earlier visits saved there. The folder must not be used before `isStorageReady`.
void mountLastingFolder(const std::string& folder);
/// True once the lasting folder holds what was saved before (or failed to load, after a log line:
/// then it starts empty and the game runs on its defaults) and the browser has said whether this
/// tab is the one that saves (WebTabLock.h).
bool isStorageReady();
/// Copies the folder's changes to IndexedDB now (in the background; one copy at a time, a request
/// during a copy runs again after it). Every safe file write calls this after its swap. Nothing
/// is copied from a tab that may not save (WebTabLock.h).
void flushStorage();
/// Copies finished so far; the page's tests wait on it.
int storageFlushesDone();

} // namespace engine::web
