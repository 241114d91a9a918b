/*
 * Turns resource names into absolute paths, reads the files behind them, and keeps the folder the
 * game writes to. A lookup asks the cache first, then tries the search folders in order and checks
 * that no link leads out of the folder where the file was found; the reading methods load the path
 * that comes back. Changing the asset root or the search list drops both the derived folder list
 * and the cache, so no answer outlives the settings it came from. The mutex is not recursive: the
 * private members expect it to be held and must not call a public method that locks it.
 */
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/FileFaults.h"

namespace engine {
namespace {

// An empty folder becomes "./" and not "/", so a name joined to it stays in the current folder
// instead of landing in the root of the file system.
std::string withTrailingSlash(std::string folder) {
    if (folder.empty()) return "./";
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// stat follows links, so a link to a regular file counts as one. Where the link leads is a
// separate question, answered by isConfined and staysInFolder.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// `folder` made absolute against the current folder of now, "." and ".." steps resolved, with a
// trailing "/". Every lookup joins names to absolute folders, so a found path means the same file
// to every reader, whatever the working folder and however often it is looked up again.
std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    // With /home/u as the current folder, "data/../art" becomes "/home/u/art/". If the absolute
    // form cannot be worked out, the folder is kept as given, so the result may then still be
    // relative.
    std::filesystem::path absolute = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    if (error) return withTrailingSlash(folder);
    return withTrailingSlash(absolute.lexically_normal().string());
}

// Compares whole path steps: "a/../b.png" is caught, while "a..b.png" is an ordinary name and
// passes.
bool hasParentStep(const std::string& name) {
    for (const std::filesystem::path& part : std::filesystem::path(name))
        if (part == "..") return true;
    return false;
}

// True when `path` (absolute) lies lexically below `folder` (absolute, ending in "/").
bool isBelow(const std::string& path, const std::string& folder) {
    // The "/" at the end of the folder stops the match at a step border, so "/data/game2/x" is not
    // below "/data/game/". The folder itself is not below itself, and nothing counts as below "/".
    return folder.size() > 1 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The path with every link followed; "" when it cannot be resolved.
std::string realPathOf(const std::string& path) {
    // Given a null buffer, realpath allocates the result itself, so it has to be released with
    // free once it is copied.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

// A variable that is unset, empty or relative is passed over: first XDG_DATA_HOME, then HOME, then
// a folder under /tmp. The result therefore always starts and ends with "/", as isBelow needs.
std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return withTrailingSlash(dataHome) + "belvora/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return withTrailingSlash(home) + ".local/share/belvora/";
    return "/tmp/belvora/";
}

// Bytes is a string or a byte vector. An empty file gives an empty container, which differs from
// the nullopt of a failed read. There is no size limit here; readStoredText compares the size with
// its limit before calling.
template <class Bytes>
std::optional<Bytes> readWholeFile(const std::string& path) {
    if (const int injected = FileFaults::readFault(path)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(injected));
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    Bytes bytes;
    char buffer[65536];
    std::size_t count = 0;
    // fread returns 0 both at the end and on an error, so the loop cannot tell them apart. A file
    // of 150000 bytes arrives as two chunks of 65536 and one of 18928.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // Must be asked before fclose, which ends the stream. After an error the bytes gathered so far
    // are dropped, so a caller never takes part of a file for the whole.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("FileUtils: cannot read %s: read error", path.c_str());
        return std::nullopt;
    }
    return bytes;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils fileUtils;
    return fileUtils;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setAssetRoot(const std::string& folder) {
    std::string root = absoluteFolder(folder);
    std::lock_guard lock(mutex_);
    assetRoot_ = root;
    // Relative search paths start at the asset root, so the derived folders have to go together
    // with the cached hits.
    searchFolders_.clear();
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = paths;
    searchFolders_.clear();
    cache_.clear();
}

// Call with the mutex held. With the root "/game/assets/" and the search paths "hd", "" and
// "/opt/mods", the result is "/game/assets/hd/", "/opt/mods/", "/game/assets/". The root is always
// added, so an empty searchFolders_ can only mean that the list has not been kept yet.
std::vector<std::string> FileUtils::resolvedSearchFolders() const {
    if (!searchFolders_.empty()) return searchFolders_;
    std::vector<std::string> folders;
    folders.reserve(searchPaths_.size() + 1);
    for (const std::string& entry : searchPaths_) {
        if (entry.empty()) continue; // the asset root comes last anyway
        folders.push_back(absoluteFolder(isAbsolute(entry) ? entry : assetRoot_ + entry));
    }
    folders.push_back(absoluteFolder(assetRoot_));
    // Until a root is set, "./" follows the working folder of each lookup.
    if (isAbsolute(assetRoot_)) searchFolders_ = folders;
    return folders;
}

// Call with the mutex held, since it reads writablePath_. It restricts only paths that lie below
// the writable folder by name; others get true.
bool FileUtils::isConfined(const std::string& path) const {
    const std::string& writable = writablePath_;
    if (!isBelow(path, writable)) return true;
    const std::string real = realPathOf(path);
    // Both sides are resolved, so a writable folder that is itself reached through a link does not
    // make its own files look as if they were outside.
    const std::string realFolder = realPathOf(writable);
    if (real.empty() || realFolder.empty()) return true; // nothing there to follow
    if (isBelow(real, withTrailingSlash(realFolder))) return true;
    log("FileUtils: refused to read %s: a link leads out of the data folder", path.c_str());
    return false;
}

// True when `path`, found in `folder`, is still inside that folder once every link on the way is
// followed: a picture in the asset folder that is a link to a file elsewhere is not an asset.
bool FileUtils::staysInFolder(const std::string& path, const std::string& folder) const {
    const std::string real = realPathOf(path);
    const std::string realFolder = realPathOf(folder);
    // Stricter than isConfined: a path that cannot be resolved, perhaps because the file has just
    // vanished, counts as not found.
    if (real.empty() || realFolder.empty()) return false;
    if (isBelow(real, withTrailingSlash(realFolder))) return true;
    log("FileUtils: refused %s: a link leads out of the asset folder %s", path.c_str(), folder.c_str());
    return false;
}

// Call with the mutex held. An absolute name skips the search folders and is either accepted
// unchanged or refused.
std::string FileUtils::resolveUncached(const std::string& name) const {
    if (isAbsolute(name)) return isRegularFile(name) && isConfined(name) ? name : std::string();
    if (hasParentStep(name)) {
        log("FileUtils: refused \"%s\": a resource name cannot climb out of the asset folders", name.c_str());
        return {};
    }
    for (const std::string& folder : resolvedSearchFolders()) {
        std::string candidate = folder + name;
        // The first folder that has the file decides. If that file is a link leading out, the
        // search ends with "" and does not fall back to a later folder.
        if (isRegularFile(candidate)) return staysInFolder(candidate, folder) ? candidate : std::string();
    }
    return {};
}

// Only full paths need refusing here; names with ".." steps and links that lead out are turned
// away further down, in resolveUncached.
std::string FileUtils::fullPathForAssetName(const std::string& name) const {
    if (isAbsolute(name)) {
        log("FileUtils: refused \"%s\": an asset name is a name in the asset folders, not a full path", name.c_str());
        return {};
    }
    return fullPathForFilename(name);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::lock_guard lock(mutex_);
    auto hit = cache_.find(name);
    // A hit is returned without looking at the disk, so files changed by other means need
    // purgeCachedEntries.
    if (hit != cache_.end()) return hit->second;
    std::string path = resolveUncached(name);
    // Misses are not cached, so a file that appears later is found by the next lookup.
    if (!path.empty()) cache_.emplace(name, path);
    return path;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    if (isAbsolute(name)) {
        // The lock is confined to this branch because fullPathForFilename, used for relative
        // names, takes it itself and would deadlock. An absolute name also skips the cache, so the
        // disk is asked on each call.
        std::lock_guard lock(mutex_);
        return isRegularFile(name) && isConfined(name);
    }
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !path.empty() && isFolder(path);
}

std::optional<std::vector<unsigned char>> FileUtils::readData(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot read \"%s\": not found", name.c_str());
        return std::nullopt;
    }
    // The mutex is free again by now, so a slow read does not hold up lookups in other threads.
    return readWholeFile<std::vector<unsigned char>>(path);
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot read \"%s\": not found", name.c_str());
        return std::nullopt;
    }
    return readWholeFile<std::string>(path);
}

// Takes the path as it stands, without search folders or cache. The checks run from cheap to
// costly, and each exit sets the status.
std::optional<std::string> FileUtils::readStoredText(const std::string& path, std::size_t limit,
                                                     ReadStatus& status) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOENT means no such file, ENOTDIR that a step on the way is not a folder: either way
        // nothing is stored there. Other errors, such as EACCES, say nothing about the content, so
        // they count as Failed.
        status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        if (status == ReadStatus::Failed) log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        status = ReadStatus::Missing;
        log("FileUtils: %s is not a file; it is left alone", path.c_str());
        return std::nullopt;
    }
    bool confined = true;
    {
        std::lock_guard lock(mutex_);
        confined = isConfined(path);
    }
    if (!confined) {
        status = ReadStatus::Missing;
        return std::nullopt;
    }
    // A file of exactly the limit is accepted: with a limit of 1000, 1000 bytes are read and 1001
    // are not.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        status = ReadStatus::TooLarge;
        log("FileUtils: %s holds %lld bytes, more than the %zu read from such a file; not read", path.c_str(),
            static_cast<long long>(info.st_size), limit);
        return std::nullopt;
    }
    std::optional<std::string> text = readWholeFile<std::string>(path);
    status = text ? ReadStatus::Read : ReadStatus::Failed;
    if (text && text->size() > limit) { // it grew while being read
        status = ReadStatus::TooLarge;
        return std::nullopt;
    }
    return text;
}

void FileUtils::setWritablePath(const std::string& folder) {
    // Kept absolute: the game names its saved files by full path, and a relative name would be
    // looked up among the assets instead.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    std::string path = withTrailingSlash(error || folder.empty() ? folder : absolute.lexically_normal().string());
    // The folder is set even when it could not be created; writablePath tries again whenever it
    // finds the folder absent.
    createDirectories(path);
    std::lock_guard lock(mutex_);
    writablePath_ = path;
}

std::string FileUtils::writablePath() const {
    // Copied under the lock, so that the disk work below runs without it.
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = writablePath_;
    }
    if (!isFolder(path)) createDirectories(path);
    return path;
}

std::string FileUtils::writablePathName() const {
    std::lock_guard lock(mutex_);
    return writablePath_;
}

// Creates one step after another from the left: for "/a/b/" it skips the empty part before the
// first "/", then makes "/a" and "/a/b". Folders made before a failure stay.
bool FileUtils::createDirectories(const std::string& path) const {
    if (path.empty()) return false;
    if (isFolder(path)) return true;
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        // EEXIST is tolerated because another process may create the folder between the check and
        // mkdir. It is also what a plain file of that name gives, hence the final check after the
        // loop.
        if (!partial.empty() && !isFolder(partial) && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create folder %s: %s", partial.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!isFolder(path)) {
        log("FileUtils: cannot create folder %s: a file is in the way", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        log("FileUtils: cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Cleared after the unlink: cleared before it, a lookup in another thread could put the
    // vanished path back into the cache.
    purgeCachedEntries();
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        log("FileUtils: cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    // Besides the old path, the new name may now win over a file in a later search folder, so the
    // whole cache goes.
    purgeCachedEntries();
    return true;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    std::string prefix = withTrailingSlash(folder);
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Follows links, so a link to a folder is left out while a broken link is listed.
        if (isFolder(prefix + name)) continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir promises no order; sorting gives callers the same list on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    // The explicit length of 3 keeps the NUL in the set; built from the literal alone, the string
    // would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace engine
