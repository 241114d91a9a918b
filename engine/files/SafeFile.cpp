/*
 * Replaces a file in one step: the new bytes go into a temporary beside the target, which is
 * flushed, closed and only then renamed over it, so a reader finds either the old content or the
 * complete new one. A target in the writable folder is written only if the data folder lock allows
 * it. A step that fails before the swap ends in one helper that logs, closes and deletes the
 * temporary. Leftovers of killed processes are swept by a separate call, which knows them by name
 * and uses a shared set of names, the process id and the age to spare those still being written.
 */
#include "engine/files/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebStorage.h"
#endif

namespace engine {
namespace {

// A name taken by another write (a stale temporary of an earlier process that had our process
// id) is skipped; this many fresh names are tried before the write gives up.
constexpr int kNameAttempts = 64;
// No safe write takes this long; an older temporary is left over whatever its process id says.
constexpr std::time_t kStaleSeconds = 600;

// --- The crash-test hook ---------------------------------------------------------------------

enum class Step { Write, Fsync, Rename, Dirsync, Count };

struct KillPlan {
    int step = -1; // the Step to die at, -1: never
    long at = 0;   // at its how-manieth time
};

// "write:2" means dying at the second write step. Without a colon, end stays null and the value is
// rejected, as are "write:0" and "write:2x".
KillPlan readKillPlan() {
    KillPlan plan;
    const char* text = std::getenv("BELVORA_KILL_AT");
    if (!text || !*text) return plan;
    // Must stay in the order of Step, because the index found here is compared with the enum
    // value.
    static const char* names[] = {"write", "fsync", "rename", "dirsync"};
    const char* colon = std::strchr(text, ':');
    const std::string name = colon ? std::string(text, colon) : std::string(text);
    for (int i = 0; i < static_cast<int>(Step::Count); ++i)
        if (name == names[i]) plan.step = i;
    char* end = nullptr;
    plan.at = colon ? std::strtol(colon + 1, &end, 10) : 0;
    if (plan.step < 0 || plan.at < 1 || !end || *end != '\0') {
        log("SafeFile: BELVORA_KILL_AT=\"%s\" is not <write|fsync|rename|dirsync>:<n>; ignored", text);
        plan.step = -1;
    }
    return plan;
}

// The environment is read once, at the first call. SIGKILL cannot be caught, so neither
// destructors nor clean-up run and the temporary stays behind as after a real crash.
void reach(Step step) {
    static const KillPlan plan = readKillPlan();
    static std::atomic<long> seen{0};
    if (plan.step != static_cast<int>(step)) return;
    // fetch_add returns the count before this call: for a plan of 2, the second arrival sees 1,
    // and 1 + 1 matches.
    if (seen.fetch_add(1) + 1 == plan.at) ::raise(SIGKILL);
}

// --- Temporaries -----------------------------------------------------------------------------

std::mutex& flightMutex() {
    static std::mutex mutex;
    return mutex;
}

// The temporaries this process is writing right now.
std::set<std::string>& inFlight() {
    // Touch only with flightMutex held.
    static std::set<std::string> names;
    return names;
}

// Keeps a temporary's name in the set for as long as the ticket lives, whichever return ends the
// write. It cannot be copied, because the first copy to die would take the name out too early.
struct FlightTicket {
    explicit FlightTicket(std::string name) : name_(std::move(name)) {
        std::lock_guard lock(flightMutex());
        inFlight().insert(name_);
    }
    ~FlightTicket() {
        std::lock_guard lock(flightMutex());
        inFlight().erase(name_);
    }
    FlightTicket(const FlightTicket&) = delete;
    FlightTicket& operator=(const FlightTicket&) = delete;
    std::string name_;
};

bool isInFlight(const std::string& path) {
    std::lock_guard lock(flightMutex());
    return inFlight().count(path) != 0;
}

// "/d/a.txt" gives "/d", "/a.txt" gives "/" and "a.txt" gives ".", so the result can always be
// opened as a folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Process 4242 writing "a.json" gets "a.json.tmp-4242-0", then "a.json.tmp-4242-1". The atomic
// counter keeps threads apart, and staying in the target's folder keeps the rename within one
// folder. isTemporaryNameFor has to accept this form.
std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Refuses the signs and spaces that strtol would accept.
bool isDigits(std::string_view text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a temporary's name (known to match the pattern).
long processIdOf(const std::string& name, std::size_t prefixLength) {
    // strtol stops by itself at the "-" before the counter.
    return std::strtol(name.c_str() + prefixLength, nullptr, 10);
}

bool isProcessAlive(long pid) {
    // For kill, zero and negative ids mean groups of processes, and a larger value would not
    // survive the cast to pid_t.
    if (pid <= 0 || pid > 0x7fffffffL) return false;
    // Signal 0 delivers nothing and only checks the id. EPERM means that the process exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool isStale(const std::string& path, long pid) {
    struct stat info {};
    // lstat does not follow links, so a link with a matching name is not a regular file and is
    // left alone.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Age outranks the process id, since an id may have passed to an unrelated process: at 601
    // seconds the file is stale even if the id is alive. Our own running writes are still spared.
    if (std::time(nullptr) - info.st_mtime > kStaleSeconds) return !isInFlight(path);
    if (pid == ::getpid()) return !isInFlight(path); // an earlier process that had our id
    return !isProcessAlive(pid);
}

// --- Writing ---------------------------------------------------------------------------------

using WriteStep = FileFaults::WriteStep;

// True (errno set) when a test has made `step` fail now, as the system call would.
bool injected(WriteStep step, const std::string& path) {
    const int error = FileFaults::writeFault(step, path);
    if (error == 0) return false;
    errno = error;
    return true;
}

// write may take fewer bytes than offered: of 1000 it may accept 600, and the next pass offers the
// other 400. With size 0 nothing is called, so an empty file never meets the injected Write fault.
bool writeAll(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        if (injected(WriteStep::Write, path)) return false;
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // Taking nothing is not an error to the system, so errno has to be set for the
            // caller's log line; retrying could loop forever.
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A failed folder flush after the rename is logged but not reported: the new file is in place.
void syncFolder(const std::string& folder) {
    // Flushing the file covers its content but not its name in the folder; the folder's own flush
    // makes the rename last. EINVAL is passed over, as some file systems cannot flush a folder.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        log("SafeFile: cannot open folder %s to flush it: %s", folder.c_str(), std::strerror(errno));
        return;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        log("SafeFile: cannot flush folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    ::close(fd);
}

// The error comes in as a value because log, close and unlink may change errno. An fd of -1 or an
// empty temporary means there is nothing to close or delete. Always returns false, so callers can
// return its result directly.
bool failWith(const std::string& path, const char* step, int error, int fd, const std::string& temporary) {
    log("SafeFile: cannot write %s: %s failed: %s", path.c_str(), step, std::strerror(error));
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
}

// Creates a temporary of our own beside `path`; -1 (errno set) when none could be made.
int createTemporary(const std::string& path, std::string& temporary) {
    if (injected(WriteStep::Create, path)) return -1;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = temporaryPathFor(path);
        // O_EXCL makes open fail when the name exists, even as a link, so the content of another
        // file is never touched.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; an error such as EACCES goes back at once with
        // its errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A file of the data folder is written only by the copy of the game that holds the folder.
bool isWriterOfFolderOf(const std::string& path) {
    const std::string writable = FileUtils::instance().writablePathName();
    // The writable path ends in "/", so a sibling folder whose name merely starts the same does
    // not match. Paths elsewhere need no lock.
    if (path.compare(0, writable.size(), writable) != 0) return true;
    if (DataFolderLock::instance().mayWrite(writable)) return true;
    log("SafeFile: did not write %s: another copy of the game is using this data folder", path.c_str());
    return false;
}

} // namespace

// Returns true once the rename has succeeded. On false the target still has its earlier content.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.back() == '/') {
        log("SafeFile: cannot write \"%s\": not a file name", path.c_str());
        return false;
    }
    // Asked before anything is created, so a refused writer leaves no trace in the folder.
    if (!isWriterOfFolderOf(path)) return false;
    std::string temporary;
    int fd = createTemporary(path, temporary);
    if (fd < 0) return failWith(path, "creating the temporary file", errno, -1, "");
    FlightTicket ticket(temporary);
    const char* bytes = static_cast<const char*>(data);
    // Written in two parts so that the crash hook can stop with the temporary half full: 5 bytes
    // go as 2 and 3, a single byte as 0 and 1.
    const std::size_t half = size / 2;
    if (!writeAll(fd, bytes, half, path)) return failWith(path, "writing", errno, fd, temporary);
    reach(Step::Write);
    if (!writeAll(fd, bytes + half, size - half, path)) return failWith(path, "writing", errno, fd, temporary);
    reach(Step::Fsync);
    // Has to come before the rename: otherwise a power cut could leave the target's name on a file
    // whose bytes never reached the disk.
    if (injected(WriteStep::Flush, path) || (!FileFaults::syncsSkipped() && ::fsync(fd) != 0))
        return failWith(path, "flushing", errno, fd, temporary);
    // An injected fault leaves the descriptor open, so it is handed over for closing. After a real
    // failed close it must not be closed again, since the number may already belong to another
    // thread's file; hence the -1 below.
    if (injected(WriteStep::Close, path)) return failWith(path, "closing", errno, fd, temporary);
    int closed = ::close(fd);
    if (closed != 0) return failWith(path, "closing", errno, -1, temporary);
    reach(Step::Rename);
    if (injected(WriteStep::Rename, path) || ::rename(temporary.c_str(), path.c_str()) != 0)
        return failWith(path, "renaming", errno, -1, temporary);
    reach(Step::Dirsync);
    if (!FileFaults::syncsSkipped()) syncFolder(folderOf(path));
#ifdef __EMSCRIPTEN__
    web::flushStorage(); // the browser keeps the folder in IndexedDB: the swap goes there now
#endif
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

// For "a.json", the name "a.json.tmp-12-3" matches; "a.json.tmp-12" and "a.json.tmp-12-3-4" do
// not. Both arguments are names without a folder.
bool isTemporaryNameFor(const std::string& name, const std::string& target) {
    const std::string prefix = target + ".tmp-";
    if (target.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    std::size_t dash = rest.find('-');
    return dash != std::string_view::npos && isDigits(rest.substr(0, dash)) && isDigits(rest.substr(dash + 1));
}

// Returns how many files were deleted; a folder that cannot be opened or a path ending in "/"
// gives 0.
int removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string target = baseNameOf(path);
    if (target.empty()) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // The 5 is the length of ".tmp-" and must change with it: for "a.json" the process id starts
    // at index 11.
    const std::size_t prefixLength = target.size() + 5; // ".tmp-"
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryNameFor(name, target)) continue;
        const std::string full = folder + "/" + name;
        if (!isStale(full, processIdOf(name, prefixLength))) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
        else log("SafeFile: cannot remove the stale temporary %s: %s", full.c_str(), std::strerror(errno));
    }
    ::closedir(dir);
    if (removed > 0) log("SafeFile: removed %d stale temporary file(s) of %s left by interrupted saves", removed, path.c_str());
    return removed;
}

} // namespace engine
