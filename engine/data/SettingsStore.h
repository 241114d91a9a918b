#pragma once
// The key-value store for stored settings.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/data/Value.h"

namespace engine {

/// Stored settings: a property-list dictionary in the file "settings.xml" of the writable folder.
/// Loaded on first use; every set writes the whole file at once through the safe writer. Values
/// keep the type they were stored with; reads convert (an integer stored as the text "5" reads as
/// 5). Nothing stored is silently lost:
/// - a value in the file that cannot be read is left out alone (the others are kept) and a copy
///   of the file as it was is kept as "settings.xml.corrupt-<unix time>";
/// - a file that is not a whole dictionary (cut short, damaged in the middle) keeps every value
///   that reads before the damage; the file as it was is kept under that name and the values
///   kept are written back at once;
/// - a file far larger than any the game writes (kMostBytes) is not read: it is moved to that
///   name and the store starts empty;
/// - a file that is there but cannot be read (no permission, an I/O error) is not damage: it is
///   left exactly as it is, the store runs on what is in memory (defaults, then what is set) and
///   never writes over it; each later write first tries to read it again and, once it reads,
///   writes it with the values set meanwhile on top.
/// Loading removes the temporaries that interrupted saves left.
class SettingsStore {
public:
    /// The name of the settings file inside the writable folder.
    static constexpr const char* kFileName = "settings.xml";
    /// The largest settings file read; the game's own are a few kilobytes.
    static constexpr std::size_t kMostBytes = 1 << 20;

    /// The one instance.
    static SettingsStore& instance();

    /// The integer under `key`, or `fallback` when absent or not readable as a number.
    int getInteger(const std::string& key, int fallback = 0);
    /// The flag under `key` (numbers: not zero; texts "true", "yes", "1"), or `fallback`.
    bool getBool(const std::string& key, bool fallback = false);
    /// The number under `key`, or `fallback`.
    float getFloat(const std::string& key, float fallback = 0.0f);
    /// The number under `key`, or `fallback`.
    double getDouble(const std::string& key, double fallback = 0.0);
    /// The text under `key` (numbers in decimal, flags as "true"/"false"), or `fallback`.
    std::string getString(const std::string& key, const std::string& fallback = "");
    /// The stored value itself, or a null value.
    Value getValue(const std::string& key);

    /// Each set stores the value with its type and writes the file at once. On a failed write the
    /// value stays in memory (a later set or flush retries), a log line says why, and the result
    /// is false.
    bool setInteger(const std::string& key, int value);
    bool setBool(const std::string& key, bool value);
    bool setFloat(const std::string& key, float value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    bool setValue(const std::string& key, Value value);

    /// True when a value is stored under `key`.
    bool hasKey(const std::string& key);
    /// Removes the value under `key` and writes the file; true when nothing needed writing or
    /// the write succeeded.
    bool remove(const std::string& key);
    /// Writes the file if anything changed since the last good write; false when that failed.
    bool flush();
    /// True when values are set that no write has stored yet (a full disk, an unreadable file,
    /// another copy of the game holding the folder).
    bool hasUnsavedChanges() const { return dirty_; }
    /// Forgets the values in memory and loads again from the writable folder of now (for a host
    /// that changes the folder, and for tests that simulate a restart).
    void reload();
    /// Decides the value of `key` when a file that could not be read at start reads again and
    /// both it and this run hold a value: returns the one to keep. Without a rule the value set
    /// in this run wins. (The game keeps the higher best stars this way.)
    using MergeRule = std::function<Value(const std::string& key, const Value& onDisk, const Value& setNow)>;
    /// Sets the rule above; an empty function clears it.
    void setMergeRule(MergeRule rule) { mergeRule_ = std::move(rule); }
    /// The full path of the settings file in use ("" before the first load).
    const std::string& filePath() const { return path_; }

private:
    SettingsStore() = default;
    void ensureLoaded();
    void load();
    void readFile();
    void salvage(const std::string& text);
    bool keepFileAside(const char* why);
    bool keepCopyAside(const std::string& text);
    bool readAgainAndMerge();
    std::string freeAsideName() const;
    bool store(const std::string& key, Value value);

    bool loaded_ = false;
    bool dirty_ = false;
    bool unreadable_ = false; // a file is there that could not be read: never written over
    std::string path_;
    ValueMap values_;
    std::set<std::string> changedKeys_; // set or removed since the last good write
    MergeRule mergeRule_;
    int lockGeneration_ = 0; // DataFolderLock::generation() when the file was read
};

} // namespace engine
