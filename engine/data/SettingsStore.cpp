/*
 * Keeps the settings in a dictionary in memory and mirrors it to one file. Reads and changes alike
 * pass through ensureLoaded(), so the first of them reads the file and later reads are answered
 * from memory. A change to the dictionary raises dirty_ and goes straight to flush(), which lowers
 * the flag only once the file is written. When loading meets something unreadable, it tries to
 * leave the file's old content under another name before a save can replace it.
 */
#include "engine/data/SettingsStore.h"

#include <ctime>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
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

// A reload also drops changes whose write failed, since the map and dirty_ are reset first.
// loaded_ is set before the file is read, so a missing or damaged file counts as loaded and is not
// tried again on each access.
void SettingsStore::load() {
    FileUtils& files = FileUtils::instance();
    path_ = files.writablePath() + kFileName;
    values_.clear();
    dirty_ = false;
    loaded_ = true;
    removeStaleTemporaries(path_);
    if (!files.isFileExist(path_)) return; // a first run: nothing stored yet
    std::optional<std::string> text = files.readText(path_);
    std::optional<ValueMap> map;
    std::size_t dropped = 0;
    if (text) map = PropertyList::tryParseDictionary(*text, path_, &dropped);
    // The map is absent both when the file could not be read as text and when the parser rejected
    // it; the two cases are handled alike.
    if (!map) {
        keepCorruptFileAside();
        return;
    }
    values_ = std::move(*map);
    if (dropped > 0) keepCopyAside(*text, dropped);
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

void SettingsStore::keepCorruptFileAside() {
    const std::string candidate = freeAsideName();
    if (FileUtils::instance().renameFile(path_, candidate)) {
        log("SettingsStore: %s is damaged; kept it as %s and started with no stored settings",
            path_.c_str(), candidate.c_str());
    } else {
        log("SettingsStore: %s is damaged and could not be moved aside; started with no stored settings",
            path_.c_str());
    }
}

// The file stays in use; a copy as read keeps the dropped values for whoever looks into it, since
// the next save writes the file without them.
void SettingsStore::keepCopyAside(const std::string& text, std::size_t dropped) {
    const std::string candidate = freeAsideName();
    if (writeFileAtomically(candidate, text)) {
        log("SettingsStore: %zu unreadable value(s) in %s left out, the rest kept; the file as it was is kept as %s",
            dropped, path_.c_str(), candidate.c_str());
    } else {
        log("SettingsStore: %zu unreadable value(s) in %s left out, the rest kept", dropped, path_.c_str());
    }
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
    // Must come before flush(), which returns early while the flag is down.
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
    // Nothing was erased, but an earlier change may still be waiting after a failed write, so it
    // gets another try here.
    if (values_.erase(key) == 0) return flush();
    dirty_ = true;
    return flush();
}

bool SettingsStore::flush() {
    ensureLoaded();
    if (!dirty_) return true;
    if (!PropertyList::writeDictionary(path_, values_)) {
        log("SettingsStore: could not save the settings to %s; the values stay in memory", path_.c_str());
        return false;
    }
    // Reached only after a good write. After a failure the flag stays up, and the next store(),
    // remove() or flush() writes the whole map again.
    dirty_ = false;
    return true;
}

} // namespace engine
