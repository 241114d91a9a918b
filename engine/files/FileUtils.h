#pragma once
// Where files are: the asset root and its search paths, and the writable folder.
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// The process-wide file finder. Bare resource names ("mods_skin_0.png") are looked up along the
/// search paths; the writable folder holds everything the game saves. Never throws; a file that
/// cannot be found or read gives an empty result (and, for reads, one log line).
class FileUtils {
public:
    /// The one instance.
    static FileUtils& instance();

    /// Sets the folder that holds the assets (relative search paths start here). A relative
    /// folder is taken from the current folder of now and kept absolute. Clears the cache.
    void setAssetRoot(const std::string& folder);
    /// The asset root, ending in "/"; the current folder ("./") until set, absolute once set.
    const std::string& assetRoot() const { return assetRoot_; }

    /// Replaces the search path list. Entries are relative to the asset root or absolute, with or
    /// without a trailing "/"; earlier entries win. The asset root itself is always searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// The search paths as given.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// The full path of a resource: an absolute path is returned as is when the file exists; a
    /// relative name (bare or with folders) is joined to each search path in order, then to the
    /// asset root, and the first existing file wins. The result is always absolute, so looking it
    /// up again gives the same file. "" when not found, for a relative name with a ".." step
    /// (logged), and for a path inside the writable folder that a link leads out of (logged).
    /// Hits are cached.
    std::string fullPathForFilename(const std::string& name) const;
    /// The full path of an asset named by a data file (a particle file's texture, an armature's
    /// pictures): like fullPathForFilename, but a full path is refused (logged), so such a name
    /// can only reach files in the asset folders. "" when refused or not found.
    std::string fullPathForAssetName(const std::string& name) const;
    /// Forgets every cached lookup (after files were added or moved under the asset root).
    void purgeCachedEntries();

    /// True when `name` resolves to an existing regular file (see fullPathForFilename).
    bool isFileExist(const std::string& name) const;
    /// True when `path` (absolute, or relative to the current folder) is an existing folder.
    bool isDirectoryExist(const std::string& path) const;
    /// The bytes of the file `name` resolves to; nullopt (with a log line) when it cannot be read.
    std::optional<std::vector<unsigned char>> readData(const std::string& name) const;
    /// The file's content as text; nullopt (with a log line) when it cannot be read.
    std::optional<std::string> readText(const std::string& name) const;

    /// What reading a stored file found.
    enum class ReadStatus {
        Read,     ///< the whole file was read
        Missing,  ///< no file there (a first run)
        Failed,   ///< a file is there but could not be read (permission, I/O error): it may be intact
        TooLarge, ///< the file is larger than the reader's limit; nothing was read
    };
    /// Reads the stored file at `path` (a full path) as text, refusing one larger than `limit`
    /// bytes; `status` tells a missing file from one that is there but unreadable, so that a
    /// reader never mistakes a read error for damage. A log line says why whenever it is not Read.
    std::optional<std::string> readStoredText(const std::string& path, std::size_t limit, ReadStatus& status) const;

    /// Sets the folder where the game writes (settings, photos, exports); created if missing.
    void setWritablePath(const std::string& folder);
    /// The writable folder, ending in "/"; created if missing. Until set it is
    /// $XDG_DATA_HOME/belvora/ (or ~/.local/share/belvora/).
    std::string writablePath() const;
    /// The writable folder's name as writablePath gives it, without creating it.
    std::string writablePathName() const;

    /// Creates `path` and any missing parent folders with mode 0755; true when it exists afterwards.
    bool createDirectories(const std::string& path) const;
    /// Deletes a file; false (with a log line) when it could not.
    bool removeFile(const std::string& path);
    /// Renames a file, replacing `to`; false (with a log line) when it could not.
    bool renameFile(const std::string& from, const std::string& to);
    /// Names (not paths) of the entries of `folder` that are not folders, sorted byte-wise;
    /// names starting with "." included. Empty when the folder cannot be read.
    std::vector<std::string> listFiles(const std::string& folder) const;

    /// True when `name` is a single plain file name that cannot leave the folder it is joined to:
    /// not empty, not ".", and without "..", "/", "\\" or a NUL byte. Check every name that
    /// comes from stored or outside data before joining it to a folder.
    static bool isPlainFileName(const std::string& name);

private:
    FileUtils();
    std::string resolveUncached(const std::string& name) const;
    bool isConfined(const std::string& path) const;
    bool staysInFolder(const std::string& path, const std::string& folder) const;
    std::vector<std::string> resolvedSearchFolders() const;

    mutable std::mutex mutex_;
    std::string assetRoot_ = "./";
    std::vector<std::string> searchPaths_;
    mutable std::vector<std::string> searchFolders_; // the absolute folders a lookup tries, in order
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

} // namespace engine
