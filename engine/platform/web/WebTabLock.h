#pragma once
// One tab of the page writes the saved files: a Web Lock held for the life of the tab.
//
// A tab that finds the lock taken plays without saving until it is loaded again, even once the
// other tab has closed: what it keeps in memory is the storage as it was at its start, older than
// the other tab's later saves. A browser without Web Locks (a page not served over HTTPS, an old
// browser) or one that refuses the request leaves no lock to hold: the tab says so and saves
// without one, as a copy of the game on a folder that cannot be locked does.
namespace engine::web {

/// Asks the browser for the page's data lock (navigator.locks, "belvora-data"), without waiting
/// for another tab to let it go. The answer comes back asynchronously; `isTabLockAnswered` tells.
void requestTabLock();
/// True once the browser has answered, or has been found to have no lock to give.
bool isTabLockAnswered();
/// True when this tab holds the lock.
bool holdsTabLock();
/// True when the browser has no lock to give (no Web Locks, or the request refused).
bool isTabLockUnavailable();
/// True when this tab may write the saved files: it holds the lock, or there is none to hold.
bool maySaveInThisTab();

} // namespace engine::web
