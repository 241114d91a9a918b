// Folder paths, file existence, deletion and copy, folder listing, file names and date texts.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace fs = std::filesystem;

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

// Compares whole path parts, so "a/../b" is caught while a name such as "a..b" passes.
bool hasParentStep(const std::string& path) {
    for (const fs::path& part : fs::path(path))
        if (part == "..") return true;
    return false;
}

// A folder below the writable folder: relative, without "..", backslashes or empty names.
bool isSafeSubFolder(const std::string& sub) {
    return !sub.empty() && sub.front() != '/' && sub.find('\\') == std::string::npos && !hasParentStep(sub);
}

// The absolute path with "." and ".." resolved and, where the parts exist, links followed.
fs::path resolved(const std::string& path) {
    // The error_code forms are used so that a bad path gives an empty result instead of an
    // exception; callers treat empty as no match.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return {};
    fs::path canonical = fs::weakly_canonical(absolute, error);
    fs::path out = (error ? absolute : canonical).lexically_normal();
    // "/a/b/" ends in an empty part, which would make it differ from "/a/b" in the comparisons
    // below. The root stays "/", because its parent path is itself, and acceptedHostFolder relies
    // on that.
    if (out.has_parent_path() && out.filename().empty()) out = out.parent_path(); // trailing "/"
    return out;
}

// True when `path` is `folder` itself (with `allowSame`) or lies below it.
bool isWithin(const std::string& path, const std::string& folder, bool allowSame) {
    if (path.empty() || folder.empty()) return false;
    fs::path p = resolved(path);
    fs::path f = resolved(folder);
    if (p.empty() || f.empty()) return false;
    // The comparison goes part by part, not letter by letter: "/data/app2/x" is not inside
    // "/data/app", because "app2" and "app" differ, although the text begins the same. If the
    // folder's parts run out first, the path is the folder or lies below it.
    auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    if (fEnd != f.end()) return false;
    // With no parts left over, the path is the folder itself, which counts only with `allowSame`.
    return pAt != p.end() || allowSame;
}

// A folder the host answers is used only when it is absolute, exists, and is not the root (which
// would make every file the game's); anything else counts as no folder, with a log line.
std::string acceptedHostFolder(const std::string& answer, const char* what) {
    if (answer.empty()) return {};
    std::error_code error;
    // front() needs the empty check above. A zero byte would cut the text short in C calls, so the
    // folder tested would not be the one used. Resolving before the root test also catches
    // spellings such as "/." or "/tmp/..".
    const bool usable = answer.front() == '/' && answer.find('\0') == std::string::npos &&
                        fs::is_directory(answer, error) && resolved(answer) != fs::path("/");
    if (usable) return answer;
    engine::log("QVUtils: the host's %s folder '%s' is not an absolute, existing folder other than the root; not used",
                what, answer.c_str());
    return {};
}

// The names of the files the game itself puts into the host's folders: the last screenshot in the
// temporary folder, and album pictures "<prefix><yyyymmddhhmmss>.jpg" (or ".png").
bool isOwnTemporaryName(const std::string& name) { return name == "screenshot.jpg" || name == "screenshot.png"; }

// Reads the name from its end, since the prefix may have any length, even none. For "pic", 14
// digits and ".jpg", 21 characters in all, the extension starts at 17 and the stamp at 21 - 4 - 14
// = 3. The stamp must be digits, but they are not checked to form a real time.
bool isOwnAlbumName(const std::string& name) {
    constexpr std::size_t kStampLength = 14, kExtensionLength = 4;
    if (!engine::FileUtils::isPlainFileName(name) || name.size() < kStampLength + kExtensionLength) return false;
    const std::string extension = name.substr(name.size() - kExtensionLength);
    if (extension != ".jpg" && extension != ".png") return false;
    const std::string stamp = name.substr(name.size() - kExtensionLength - kStampLength, kStampLength);
    return stamp.find_first_not_of("0123456789") == std::string::npos;
}

// True when `path` names a file directly in `folder` (links and ".." resolved) whose name passes.
bool isOwnFileIn(const std::string& path, const std::string& folder, bool (*isOwnName)(const std::string&)) {
    if (folder.empty()) return false;
    const fs::path file = resolved(path);
    if (file.empty() || !file.has_parent_path()) return false;
    // Comparing the parent keeps out deeper levels: with the folder "/tmp", the file
    // "/tmp/a/screenshot.png" has the parent "/tmp/a" and fails. Because links were followed, the
    // name tested is that of the link's target.
    return file.parent_path() == resolved(folder) && isOwnName(file.filename().string());
}

// A refused sub-folder is logged and answered with the writable root, so the caller still gets a
// folder to work in. A missing sub-folder is created on the way. The result ends in a slash only
// if `sub` did.
std::string folderWithSub(const char* sub) {
    const std::string root = engine::FileUtils::instance().writablePath();
    std::string part = orEmpty(sub);
    if (part.empty()) return root;
    if (!isSafeSubFolder(part)) {
        engine::log("QVUtils: refused the folder '%s' outside the writable folder", part.c_str());
        return root;
    }
    std::string path = root + part;
    if (!engine::FileUtils::instance().isDirectoryExist(path)) engine::FileUtils::instance().createDirectories(path);
    return path;
}

// localtime_r fills the local struct instead of a buffer shared by the whole process. A text that
// does not fit in the 32 bytes would make strftime return 0 and so give an empty string; the
// longest format used here needs 14 characters and the terminator.
std::string localTime(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

// `width` is a minimum that counts the minus sign: 7 at width 3 gives "007", -5 gives "-05", and
// 1234 stays "1234".
std::string zeroPadded(int n, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, n);
    return buffer;
}

} // namespace

// --- Folders ------------------------------------------------------------------------------------

std::string QVUtils::getWritableFolderPath(const char* sub) { return folderWithSub(sub); }

// Answers the same folder as getWritableFolderPath, so names used through one can collide with
// names used through the other.
std::string QVUtils::getCachesFolderPath(const char* sub) { return folderWithSub(sub); }

// The host is asked again on each call, and an answer that fails the checks comes back as an empty
// string, which callers must take as "no folder".
std::string QVUtils::getTemporaryFolderPath() { return acceptedHostFolder(callaction_retstr(40, ""), "temporary"); }

std::string QVUtils::getAlbumFolderPath(const char* namePrefix) {
    return acceptedHostFolder(callaction_retstr(5, orEmpty(namePrefix)), "album");
}

// The guard in front of deleting, copying and saving to a given path. The writable folder is tried
// first because it needs no call to the host; that folder itself does not count, only what lies
// below it. A host folder that was not accepted is empty and matches nothing.
bool QVUtils::isInOwnedFolder(const std::string& path) {
    if (path.empty()) return false;
    if (isWithin(path, engine::FileUtils::instance().writablePath(), false)) return true;
    // The host's folders are shared with others: only the game's own files in them count.
    if (isOwnFileIn(path, getTemporaryFolderPath(), isOwnTemporaryName)) return true;
    return isOwnFileIn(path, getAlbumFolderPath(""), isOwnAlbumName);
}

// --- Files --------------------------------------------------------------------------------------

bool QVUtils::fileExists(const char* path) { return engine::FileUtils::instance().isFileExist(orEmpty(path)); }

// Returns 0 when the file was removed, -1 when the path was refused, and whatever non-zero value
// std::remove gives when the removal failed.
int QVUtils::deleteFile(const char* path) {
    std::string target = orEmpty(path);
    if (!isInOwnedFolder(target)) {
        engine::log("QVUtils: refused to delete '%s' outside the game's folders", target.c_str());
        return -1;
    }
    return std::remove(target.c_str());
}

bool QVUtils::copyFile(const char* src, const char* dst) {
    std::string from = orEmpty(src);
    std::string to = orEmpty(dst);
    if (!isInOwnedFolder(to)) {
        engine::log("QVUtils: refused to copy to '%s' outside the game's folders", to.c_str());
        return false;
    }
    std::error_code error;
    // Compares the files behind the paths, so two spellings or a link to the same file are
    // recognised. When the target does not exist yet the answer is false and the copy goes on.
    if (fs::equivalent(from, to, error)) {
        engine::log("QVUtils: '%s' is copied onto itself; left as it is", to.c_str());
        return false;
    }
    std::string bytes;
    if (std::ifstream in{from, std::ios::binary}) bytes.assign(std::istreambuf_iterator<char>(in), {});
    return engine::writeFileAtomically(to, bytes);
}

// Appends to `list` without clearing it, and the ordering at the end covers entries that were
// there before. Order 1 sorts by full path, 2 turns the current order round, and other values
// leave it as found. Paths are built as `folder`, a slash and the name, so `folder` is expected
// without a trailing slash.
void QVUtils::getFolderFiles(const char* folder, std::vector<std::string>& list, const char* suffix, int order) {
    const std::string dir = orEmpty(folder);
    const std::string tail = orEmpty(suffix);
    if (hasParentStep(dir)) {
        engine::log("QVUtils: refused to list the folder '%s'", dir.c_str());
        return;
    }
    // Folders private to the app are read directly; for others the host is asked, with the folder
    // and the suffix joined by a bar.
    const bool isPrivate =
        startWith(dir, "/data/data/") || isWithin(dir, engine::FileUtils::instance().writablePath(), true);
    if (!isPrivate) {
        const std::string answer = callaction_retstr(28, (dir + "|" + tail).c_str());
        size_t start = 0;
        // Each name is closed by a bar. For "a.png|b.png|" the first bar is at 5 and gives
        // "a.png", the search restarts at 6, the next bar at 11 gives "b.png", and then no bar is
        // left. Text after the last bar is not taken.
        for (size_t bar = answer.find('|'); bar != std::string::npos; start = bar + 1, bar = answer.find('|', start)) {
            std::string name = answer.substr(start, bar - start);
            // The name is about to be joined to the folder, so one that could lead elsewhere is
            // dropped. Empty names, as from two bars in a row, are skipped without a log line.
            if (!engine::FileUtils::isPlainFileName(name)) {
                if (!name.empty()) engine::log("QVUtils: skipped the listed name '%s'", name.c_str());
                continue;
            }
            list.push_back(dir + "/" + name);
        }
    } else {
        std::error_code error;
        fs::directory_iterator entries(dir, error);
        // A folder that cannot be opened adds nothing, and the ordering step is skipped too.
        if (error) return;
        for (const fs::directory_entry& entry : entries) {
            std::string name = entry.path().filename().string();
            if (name.empty() || name.front() == '.') continue;
            std::error_code kind;
            if (entry.is_directory(kind)) continue;
            // An empty suffix matches every name, so a null `suffix` lists all files that are not
            // hidden.
            if (endWith(name, tail)) list.push_back(dir + "/" + name);
        }
    }
    if (order == 1) std::sort(list.begin(), list.end());
    else if (order == 2) std::reverse(list.begin(), list.end());
}

std::string QVUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S"); }

std::string QVUtils::getSystemYMD() { return localTime("%Y%m%d"); }

// --- File names ---------------------------------------------------------------------------------

std::string QVUtils::getFilePath(const std::string& path) {
    // The slash stays with the folder part: "res/a.png" gives "res/", and getFileName gives the
    // rest, so the two joined make the path again. Without a slash the folder part is empty.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string QVUtils::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "lv/12.png" becomes "12.png", then "12", and gives 12. A path without a slash or without a dot
// gives -1. atoi stops at the first character that is no digit, so "lv/a3.png" gives 0, not 3.
int QVUtils::getFileNameNo(const std::string& path) {
    if (path.find('/') == std::string::npos || path.find('.') == std::string::npos) return -1;
    std::string name = getFileName(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return std::atoi(name.c_str());
}

// `separators` is a set of characters, and the last one found starts the suffix. In "btn_on.png"
// with "_" the separator is at 3 and the dot at 6, so three characters go and "btn.png" remains. A
// separator in the folder part does not count, and a name without a dot is returned as it is. If
// the dot comes before the separator, the rest of the name is cut: "a.b_c" gives "a.b".
std::string QVUtils::removeFileSuffix(const std::string& name, const char* separators) {
    size_t separator = name.find_last_of(orEmpty(separators));
    if (separator == std::string::npos) return name;
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if ((slash != std::string::npos && separator < slash) || dot == std::string::npos) return name;
    std::string out = name;
    out.erase(separator, dot > separator ? dot - separator : std::string::npos);
    return out;
}

// An existing suffix is replaced, not added to: "btn_on.png" with "_" and "off" first becomes
// "btn.png", then "btn_off.png". The removal treats `separator` as a set of characters, the
// insertion as a whole text. Without a dot there is no place to insert, and no tail is added.
std::string QVUtils::addFileSuffix(const std::string& name, const char* separator, const char* tail) {
    std::string out = removeFileSuffix(name, separator);
    size_t dot = out.rfind('.');
    if (dot == std::string::npos) return out;
    out.insert(dot, std::string(orEmpty(separator)) + orEmpty(tail));
    return out;
}

std::string QVUtils::addFileSuffix(const std::string& name, const char* separator, int n) {
    return addFileSuffix(name, separator, std::to_string(n).c_str());
}

// A null suffix means ".png": "img", 7 and width 3 give "img007.png".
std::string QVUtils::createFileName(const char* prefix, int number, int width, const char* suffix) {
    return orEmpty(prefix) + zeroPadded(number, width) + (suffix ? suffix : ".png");
}

std::string QVUtils::createFileNameSuffix(const char* prefix, int a, int b, int width) {
    return orEmpty(prefix) + zeroPadded(a, width) + "-" + zeroPadded(b, width) + ".png";
}

// The caller owns the array and its names, and must return both through deleteFileList with the
// same count. The prefix "a", count 3, first 1 and width 2 give "a01.png", "a02.png" and
// "a03.png". A count of zero or less gives null, which deleteFileList accepts.
char** QVUtils::createFileList(const char* prefix, int count, int first, int width) {
    if (count <= 0) return nullptr;
    constexpr size_t kNameSize = 100; // at most 99 characters and the terminator
    auto** list = new char*[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) {
        list[i] = new char[kNameSize];
        std::snprintf(list[i], kNameSize, "%s%0*d.png", orEmpty(prefix), width, first + i);
    }
    return list;
}

// `count` must be the one the list was made with: a smaller one leaks names, a larger one reads
// past the array.
void QVUtils::deleteFileList(char** list, int count) {
    if (!list) return;
    for (int i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
}

} // namespace game
