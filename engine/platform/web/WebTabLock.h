#pragma once
// One tab of the page writes the saved files: a Web Lock held for the life of the tab.
namespace engine::web {

/// Asks the browser for the page's data lock (navigator.locks, "belvora-data"), without waiting
/// for another tab to let it go. The answer comes back asynchronously; `isTabLockAnswered` tells.
void requestTabLock();
/// True once the browser has answered (or has no Web Locks: then this tab counts as the writer).
bool isTabLockAnswered();
/// True when this tab holds the lock, so it is the one that saves.
bool holdsTabLock();

} // namespace engine::web
