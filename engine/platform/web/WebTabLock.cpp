/*
 * Finds out whether this tab may write the saved files, by asking for a named Web Lock and
 * recording the answer in an object on Module that the C++ queries read. The answer ends in one of
 * three ways: the lock is held here, another tab has it, or the browser has none to give. Until
 * requestTabLock has run and been answered, every query returns false.
 */
#include "engine/platform/web/WebTabLock.h"

#include <emscripten.h>

namespace engine::web {
namespace {

// The lock is held until the tab closes: its callback returns a promise that never settles.
// `unlocked`: the browser gave no answer about a lock, so no tab holds one.
EM_JS(void, requestLock, (), {
    const state = Module.belvoraTabLock = {answered : false, held : false, unlocked : false};
    const withoutLock = function(why) {
        console.warn("WebTabLock: " + why + "; this tab saves without a lock, and another tab of the game " +
                     "open at the same time could undo its saves");
        state.unlocked = true;
        state.answered = true;
    };
    if (!navigator.locks || !navigator.locks.request) {
        withoutLock("this browser has no Web Locks (the page is not served over HTTPS, or the browser is old)");
        return;
    }
    navigator.locks.request("belvora-data", {ifAvailable : true}, function(lock) {
        state.answered = true;
        // With ifAvailable, a lock taken by another tab arrives as null at once instead of leaving
        // the request queued.
        state.held = lock !== null;
        if (!lock) return undefined;
        return new Promise(function() {});
    }).catch(function(error) {
        // A rejection after the callback has run does not change the answer already given.
        if (!state.answered) withoutLock("the browser refused the lock (" + error + ")");
    });
});

EM_JS(int, lockAnswered, (), { return Module.belvoraTabLock && Module.belvoraTabLock.answered ? 1 : 0; });
EM_JS(int, lockHeld, (), { return Module.belvoraTabLock && Module.belvoraTabLock.held ? 1 : 0; });
EM_JS(int, lockUnavailable, (), { return Module.belvoraTabLock && Module.belvoraTabLock.unlocked ? 1 : 0; });

} // namespace

void requestTabLock() { requestLock(); }
bool isTabLockAnswered() { return lockAnswered() != 0; }
bool holdsTabLock() { return lockHeld() != 0; }
bool isTabLockUnavailable() { return lockUnavailable() != 0; }
bool maySaveInThisTab() { return holdsTabLock() || isTabLockUnavailable(); }

} // namespace engine::web
