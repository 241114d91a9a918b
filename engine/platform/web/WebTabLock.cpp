#include "engine/platform/web/WebTabLock.h"

#include <emscripten.h>

namespace engine::web {
namespace {

// The lock is held until the tab closes: its callback returns a promise that never settles.
EM_JS(void, requestLock, (), {
    const state = Module.belvoraTabLock = {answered : false, held : false};
    if (!navigator.locks || !navigator.locks.request) {
        console.warn("WebTabLock: no Web Locks in this browser; this tab saves as if it were the only one");
        state.answered = true;
        state.held = true;
        return;
    }
    navigator.locks.request("belvora-data", {ifAvailable : true}, function(lock) {
        state.answered = true;
        state.held = lock !== null;
        if (!lock) return undefined;
        return new Promise(function() {});
    }).catch(function(error) {
        console.warn("WebTabLock: the lock request failed (" + error + "); this tab saves");
        state.answered = true;
        state.held = true;
    });
});

EM_JS(int, lockAnswered, (), { return Module.belvoraTabLock && Module.belvoraTabLock.answered ? 1 : 0; });
EM_JS(int, lockHeld, (), { return Module.belvoraTabLock && Module.belvoraTabLock.held ? 1 : 0; });

} // namespace

void requestTabLock() { requestLock(); }
bool isTabLockAnswered() { return lockAnswered() != 0; }
bool holdsTabLock() { return lockHeld() != 0; }

} // namespace engine::web
