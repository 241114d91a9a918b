#include "engine/data/SettingsStore.h"

#include <ctime>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"

namespace engine {

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

void SettingsStore::ensureLoaded() {
    if (!loaded_) load();
}

void SettingsStore::reload() {
    load();
}

void SettingsStore::load() {
    path_ = FileUtils::instance().writablePath() + kFileName;
    values_.clear();
    changedKeys_.clear();
    dirty_ = false;
    loaded_ = true;
    lockGeneration_ = DataFolderLock::instance().generation();
    removeStaleTemporaries(path_);
    readFile();
    if (dirty_) flush(); // the values saved from a damaged file go back into place
}

void SettingsStore::readFile() {
    unreadable_ = false;
    FileUtils::ReadStatus status = FileUtils::ReadStatus::Missing;
    std::optional<std::string> text = FileUtils::instance().readStoredText(path_, kMostBytes, status);
    switch (status) {
    case FileUtils::ReadStatus::Missing: return; // a first run: nothing stored yet
    case FileUtils::ReadStatus::Failed:
        unreadable_ = true;
        log("SettingsStore: %s cannot be read now; it is left as it is and the game runs on its defaults",
            path_.c_str());
        return;
    case FileUtils::ReadStatus::TooLarge:
        if (!keepFileAside("is far larger than any settings file the game writes")) unreadable_ = true;
        return;
    case FileUtils::ReadStatus::Read: break;
    }
    std::size_t dropped = 0;
    std::optional<ValueMap> map = PropertyList::tryParseDictionary(*text, path_, &dropped);
    if (!map) {
        salvage(*text);
        return;
    }
    values_ = std::move(*map);
    if (dropped > 0 && keepCopyAside(*text))
        log("SettingsStore: %zu unreadable value(s) in %s left out, the rest kept", dropped, path_.c_str());
}

// A damaged file: the values before the damage are kept, in memory and, once a copy of the file
// as it was is set aside, in the file again.
void SettingsStore::salvage(const std::string& text) {
    ValueMap kept = PropertyList::salvageDictionary(text, path_);
    if (kept.empty()) {
        if (!keepFileAside("is damaged")) unreadable_ = true;
        return;
    }
    values_ = std::move(kept);
    if (!keepCopyAside(text)) {
        unreadable_ = true; // the only copy of the values past the damage: not written over
        return;
    }
    log("SettingsStore: %s is damaged; kept the %zu value(s) before the damage", path_.c_str(), values_.size());
    for (const auto& entry : values_) changedKeys_.insert(entry.first);
    dirty_ = true;
}

// With the time 1700000000 the name ends in ".corrupt-1700000000"; if that is taken, "-2" is
// added, then "-3" and so on, so two bad loads within one second get different names.
std::string SettingsStore::freeAsideName() const {
    const std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    FileUtils& files = FileUtils::instance();
    std::string candidate = aside;
    for (int n = 2; files.isFileExist(candidate); ++n) candidate = aside + "-" + std::to_string(n);
    return candidate;
}

bool SettingsStore::keepFileAside(const char* why) {
    const std::string candidate = freeAsideName();
    if (FileUtils::instance().renameFile(path_, candidate)) {
        log("SettingsStore: %s %s; kept it as %s and started with no stored settings", path_.c_str(), why,
            candidate.c_str());
        return true;
    }
    log("SettingsStore: %s %s and could not be moved aside; it is left as it is and the game runs on its defaults",
        path_.c_str(), why);
    return false;
}

// The file stays in use; a copy as read keeps what the next save leaves out, for whoever looks.
bool SettingsStore::keepCopyAside(const std::string& text) {
    const std::string candidate = freeAsideName();
    if (!writeFileAtomically(candidate, text)) return false;
    log("SettingsStore: the file %s as it was is kept as %s", path_.c_str(), candidate.c_str());
    return true;
}

// A write while the file could not be read: read it again first, and only once it reads write
// it back with what was set meanwhile on top, so that nothing stored before is written over.
bool SettingsStore::readAgainAndMerge() {
    ValueMap mine = std::move(values_);
    const std::set<std::string> changed = changedKeys_;
    values_.clear();
    readFile();
    if (unreadable_) {
        values_ = std::move(mine);
        return false;
    }
    for (const std::string& key : changed) {
        auto it = mine.find(key);
        auto onDisk = values_.find(key);
        if (it == mine.end()) values_.erase(key);
        else if (onDisk != values_.end() && mergeRule_) onDisk->second = mergeRule_(key, onDisk->second, it->second);
        else values_[key] = it->second;
        changedKeys_.insert(key);
    }
    return true;
}

// Returns a copy, which later sets do not change. A stored null looks the same as an absent key
// here; hasKey() tells them apart.
Value SettingsStore::getValue(const std::string& key) {
    ensureLoaded();
    const Value* value = findValue(values_, key);
    return value ? *value : Value();
}

int SettingsStore::getInteger(const std::string& key, int fallback) {
    ensureLoaded();
    return intForKey(values_, key, fallback);
}

bool SettingsStore::getBool(const std::string& key, bool fallback) {
    ensureLoaded();
    return boolForKey(values_, key, fallback);
}

float SettingsStore::getFloat(const std::string& key, float fallback) {
    ensureLoaded();
    const Value* value = findValue(values_, key);
    return value ? value->asFloat(fallback) : fallback;
}

double SettingsStore::getDouble(const std::string& key, double fallback) {
    ensureLoaded();
    return doubleForKey(values_, key, fallback);
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) {
    ensureLoaded();
    return stringForKey(values_, key, fallback);
}

bool SettingsStore::store(const std::string& key, Value value) {
    ensureLoaded();
    values_[key] = std::move(value);
    changedKeys_.insert(key);
    dirty_ = true;
    return flush();
}

bool SettingsStore::setInteger(const std::string& key, int value) { return store(key, Value(value)); }
bool SettingsStore::setBool(const std::string& key, bool value) { return store(key, Value(value)); }
bool SettingsStore::setFloat(const std::string& key, float value) { return store(key, Value(value)); }
bool SettingsStore::setDouble(const std::string& key, double value) { return store(key, Value(value)); }
bool SettingsStore::setString(const std::string& key, const std::string& value) { return store(key, Value(value)); }
bool SettingsStore::setValue(const std::string& key, Value value) { return store(key, std::move(value)); }

bool SettingsStore::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.count(key) != 0;
}

bool SettingsStore::remove(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key) == 0) return flush();
    changedKeys_.insert(key);
    dirty_ = true;
    return flush();
}

bool SettingsStore::flush() {
    ensureLoaded();
    if (!dirty_) return true;
    // A copy that was a visitor of its data folder and is now its writer: the file may have been
    // rewritten by the other copy since it was read, so it is read again and merged first.
    DataFolderLock& lock = DataFolderLock::instance();
    lock.mayWrite(path_.substr(0, path_.size() - std::char_traits<char>::length(kFileName)));
    if (lock.generation() != lockGeneration_) {
        lockGeneration_ = lock.generation();
        unreadable_ = true;
    }
    if (unreadable_ && !readAgainAndMerge()) {
        log("SettingsStore: did not save the settings: %s could not be read and is not written over; the values stay in memory",
            path_.c_str());
        return false;
    }
    if (!PropertyList::writeDictionary(path_, values_)) {
        log("SettingsStore: could not save the settings to %s; the values stay in memory", path_.c_str());
        return false;
    }
    dirty_ = false;
    changedKeys_.clear();
    return true;
}

} // namespace engine
