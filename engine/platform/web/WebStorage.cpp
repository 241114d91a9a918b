#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include "engine/platform/web/WebTabLock.h"

namespace engine::web {
namespace {

EM_JS(void, mountIdbfs, (const char* folder), {
    const path = UTF8ToString(folder);
    const state = Module.belvoraStorage = {ready : false, busy : false, again : false, done : 0, failed : 0};
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error("WebStorage: cannot mount " + path + ": " + e);
        // Without a mount, `state.flush` is never set: the storage counts as ready and flush
        // requests do nothing.
        state.ready = true;
        return;
    }
    state.flush = function() {
        if (state.busy) {
            // Requests during a copy merge into one: three flushes in a row make two copies, the
            // second with all changes made before it starts.
            state.again = true;
            return;
        }
        state.busy = true;
        FS.syncfs(false, function(error) {
            state.busy = false;
            if (error) {
                state.failed++;
                console.error("WebStorage: saving to IndexedDB failed: " + error);
            } else {
                // Only successful copies count; failed ones go to `failed`.
                state.done++;
            }
            if (state.again) {
                state.again = false;
                state.flush();
            }
        });
    };
    FS.syncfs(true, function(error) {
        if (error) console.error("WebStorage: cannot load the saved files, starting without them: " + error);
        state.ready = true;
    });
});

EM_JS(int, idbfsReady, (), { return Module.belvoraStorage && Module.belvoraStorage.ready ? 1 : 0; });

EM_JS(void, idbfsFlush, (), {
    if (Module.belvoraStorage && Module.belvoraStorage.flush) Module.belvoraStorage.flush();
});

EM_JS(int, idbfsFlushesDone, (), { return Module.belvoraStorage ? Module.belvoraStorage.done : 0; });

} // namespace

void mountLastingFolder(const std::string& folder) {
    requestTabLock(); // answered while the saved files load: the game then knows whether it may save
    mountIdbfs(folder.c_str());
}
bool isStorageReady() { return idbfsReady() != 0 && isTabLockAnswered(); }
void flushStorage() {
    // A tab that may not save keeps in memory the storage as it was at its start: copied to
    // IndexedDB, that older copy would replace (or delete) what the saving tab wrote since.
    if (maySaveInThisTab()) idbfsFlush();
}
int storageFlushesDone() { return idbfsFlushesDone(); }

} // namespace engine::web
