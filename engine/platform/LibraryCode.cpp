#include "engine/platform/LibraryCode.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

using Range = std::pair<unsigned long, unsigned long>;

// The large code mappings of files whose pages are all the file's own. A page of a private
// mapping that was ever written (a text relocation, a patched instruction) is the process's
// only copy: dropping it would bring back the file's bytes, so such a mapping is left alone.
std::vector<Range> unwrittenCodeMappings(size_t minBytes) {
    std::vector<Range> ranges;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return ranges;
    char line[4096];
    Range candidate{0, 0};
    bool isCandidate = false;
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) >= 3 && pathAt > 0) {
            // Only code mapped from a file: private, readable, executable, not writable.
            isCandidate = std::strcmp(perms, "r-xp") == 0 && line[pathAt] == '/' && end - start >= minBytes;
            candidate = {start, end};
        } else if (isCandidate && std::strncmp(line, "Anonymous:", 10) == 0) {
            if (std::strtol(line + 10, nullptr, 10) == 0) ranges.push_back(candidate);
            isCandidate = false;
        }
    }
    std::fclose(smaps);
    return ranges;
}

} // namespace
#endif

size_t LibraryCode::releaseResidentPages(size_t minBytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    size_t released = 0;
    for (const auto& [start, end] : unwrittenCodeMappings(minBytes))
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0) released += end - start;
    return released;
#else
    (void)minBytes;
    return 0;
#endif
}

} // namespace engine
