#pragma once
// Giving back the memory that the code of large shared libraries holds once it has run.
#include <cstddef>

namespace engine {

/// The machine code of big shared libraries the process maps. On Linux the GL driver's shader
/// compiler is one: about 47 MB of its code is resident after the first shaders are made, most
/// of it never run again (later shaders run a part of it). A host calls releaseResidentPages in
/// a quiet frame after busy ones (the desktop host: half a second of frames under half their
/// time after one over it); it takes about a millisecond, and the pages run again come back as
/// minor faults.
class LibraryCode {
public:
    /// Drops from this process's resident memory the pages of every executable, read-only
    /// mapping of a file that spans at least `minBytes` and holds no page written in this
    /// process (so nothing is lost: a page run again is mapped again from the system's file
    /// cache, which still holds it). Returns the bytes those mappings spanned; 0 where the
    /// system has no such call.
    static size_t releaseResidentPages(size_t minBytes = kLargeLibraryBytes);

    /// What counts as a large library's code by default.
    static constexpr size_t kLargeLibraryBytes = size_t(32) << 20;
};

} // namespace engine
