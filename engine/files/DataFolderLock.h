#pragma once
// One writer per data folder: a second copy of the game on the same folder saves nothing.
#include <string>

namespace engine {

/// The lock that makes one running copy of the game the only writer of its data folder. Two
/// copies on one folder (the game opened twice, two browser tabs) would otherwise each write the
/// whole settings file and photo index from what they read at start, and undo each other. The
/// first copy to start (or to write) takes the lock: flock on the folder itself, held until the
/// process ends, so a killed copy frees it at once and no file is added to the folder; in the
/// browser a Web Lock held for the life of the tab. A copy that finds it taken is a visitor: it
/// plays, but every safe write into that folder is refused, so what the other copy saved is
/// never overwritten. Each write a visitor tries asks again, and once the other copy has closed
/// the visitor becomes the writer (a browser tab at its next load: WebTabLock.h); `generation`
/// then changes, and whoever keeps the folder's files in memory reads them again before writing
/// over them (what the visitor read at start is older than the other copy's last saves). A
/// folder that cannot be opened or locked is not locked (nor a browser without Web Locks): the
/// writes there say for themselves whether they work.
class DataFolderLock {
public:
    /// The one instance.
    static DataFolderLock& instance();

    /// True when this process may write into `folder` (the writable folder, ending in "/"): it
    /// holds the folder's lock, takes it now, or the folder cannot be locked at all. False, with
    /// one log line per folder, when another running copy holds it.
    bool mayWrite(const std::string& folder);
    /// True when the last folder asked about is held by another running copy.
    bool isHeldElsewhere() const { return heldElsewhere_; }
    /// Changes each time this process becomes the writer of a folder after having been its
    /// visitor: files read before then may have been rewritten by the other copy since.
    int generation() const { return generation_; }
    /// Gives the lock up (a host that changes the data folder; tests).
    void release();

private:
    DataFolderLock() = default;
    bool take(const std::string& folder);

    std::string folder_; // the folder asked about last
    int fd_ = -1;        // the open folder while this process holds its lock
    bool decided_ = false;
    bool heldElsewhere_ = false;
    int generation_ = 0;
};

} // namespace engine
