#pragma once
// Test hooks that make file reads and safe writes fail the way a full disk, a read-only folder or
// a broken medium does, without root, a mount or a special file system.
#include <string>

namespace engine {

/// Injected file faults. Off until a test (or, for a whole run of the game, the environment
/// variable BELVORA_FAIL_WRITES="<step>[:<ERRNO>[:<path suffix>]]", e.g. "rename:ENOSPC") turns them on; then the safe writer and FileUtils' reads fail at the chosen step
/// exactly as the system call would, with the same errno, log line and clean-up.
class FileFaults {
public:
    /// The steps of a safe write, in order.
    enum class WriteStep { Create, Write, Flush, Close, Rename, Count };

    /// Safe writes of files whose path ends with `pathSuffix` ("" : every file) fail at `step`
    /// with `error` (ENOSPC for a full disk, EROFS, EACCES, EIO): every time, or only the next
    /// time unless `sticky`.
    static void failWrites(WriteStep step, int error, const std::string& pathSuffix = "", bool sticky = true);
    /// Reads of files whose path ends with `suffix` fail with `error` (EACCES, EIO).
    static void failReads(const std::string& suffix, int error);
    /// Leaves out the safe writer's flushes to disk (fsync), for fuzz targets that write a file
    /// per input on a scratch folder, where a flush only costs time. Kept by `clear`.
    static void skipSyncs(bool skip);
    /// True while flushes are left out.
    static bool syncsSkipped();
    /// Turns every injected fault off.
    static void clear();

    /// The errno `step` of the safe write of `path` fails with now, or 0 (called by the safe writer).
    static int writeFault(WriteStep step, const std::string& path);
    /// The errno a read of `path` fails with, or 0 (called by FileUtils).
    static int readFault(const std::string& path);
    /// The step named "create", "write", "flush", "close" or "rename"; Count for any other name.
    static WriteStep stepNamed(const std::string& name);
};

} // namespace engine
