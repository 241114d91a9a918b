#include "engine/files/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebStorage.h"
#endif

namespace engine {
namespace {

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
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

bool failWith(const std::string& path, const char* step, int error, int fd, const std::string& temporary) {
    log("SafeFile: cannot write %s: %s failed: %s", path.c_str(), step, std::strerror(error));
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.back() == '/') {
        log("SafeFile: cannot write \"%s\": not a file name", path.c_str());
        return false;
    }
    std::string temporary = temporaryPathFor(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failWith(path, "creating the temporary file", errno, -1, "");
    if (!writeAll(fd, static_cast<const char*>(data), size)) return failWith(path, "writing", errno, fd, temporary);
    if (::fsync(fd) != 0) return failWith(path, "flushing", errno, fd, temporary);
    int closed = ::close(fd);
    if (closed != 0) return failWith(path, "closing", errno, -1, temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failWith(path, "renaming", errno, -1, temporary);
    syncFolder(folderOf(path));
#ifdef __EMSCRIPTEN__
    web::flushStorage(); // the browser keeps the folder in IndexedDB: the swap goes there now
#endif
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace engine
