#include "engine/platform/LibraryCode.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#endif

namespace engine {

size_t LibraryCode::releaseResidentPages(size_t minBytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    size_t released = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3) continue;
        // Only code mapped from a file and never written: private, readable, executable, not
        // writable. Its pages are the file's, so dropping them loses nothing.
        if (std::strcmp(perms, "r-xp") != 0 || pathAt <= 0 || line[pathAt] != '/') continue;
        if (end - start < minBytes) continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0) released += end - start;
    }
    std::fclose(maps);
    return released;
#else
    (void)minBytes;
    return 0;
#endif
}

} // namespace engine
