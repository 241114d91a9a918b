/*
 * Settles once per folder whether this process may write there and remembers the answer in
 * decided_ and heldElsewhere_. A writer is then answered from those flags alone, while a visitor
 * goes through take again on each request. Asking about a different folder first releases the
 * current one, so at most one lock is held at a time.
 */
#include "engine/files/DataFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/base/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebTabLock.h"
#endif

namespace engine {

DataFolderLock& DataFolderLock::instance() {
    static DataFolderLock lock;
    return lock;
}

bool DataFolderLock::mayWrite(const std::string& folder) {
    if (folder != folder_) {
        release();
        folder_ = folder;
    }
    if (decided_ && !heldElsewhere_) return true;
    if (decided_) {
        // A visitor asks again: the other copy may have closed since.
        if (!take(folder)) return false;
        heldElsewhere_ = false;
        // Counts only the step from visitor to writer; a lock won at the first request leaves it
        // unchanged.
        ++generation_;
        log("DataFolderLock: the other copy of the game has closed; this one now saves into %s", folder.c_str());
        return true;
    }
    decided_ = true;
    heldElsewhere_ = !take(folder);
    if (heldElsewhere_)
        log("DataFolderLock: another copy of the game is using %s; this one saves nothing there", folder.c_str());
    return !heldElsewhere_;
}

#ifdef __EMSCRIPTEN__
bool DataFolderLock::take(const std::string&) {
    return web::maySaveInThisTab();
}
#else
bool DataFolderLock::take(const std::string& folder) {
    const std::string& path = folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true; // no folder to lock: not held by anyone
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return false;
        log("DataFolderLock: cannot lock %s: %s; going on without the lock", path.c_str(), std::strerror(error));
        return true;
    }
    // The descriptor must stay open, since the flock lasts only as long as it does.
    fd_ = fd;
    return true;
}
#endif

void DataFolderLock::release() {
    if (fd_ >= 0) ::close(fd_); // closing drops the flock
    fd_ = -1;
    folder_.clear();
    decided_ = false;
    heldElsewhere_ = false;
}

} // namespace engine
