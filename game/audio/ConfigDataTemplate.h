#pragma once
// A process-wide configuration table of rows keyed by text, built by the row type on first use.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

/// Holds the rows of one configuration table in statics. `T` provides a static `InitData()` that
/// (re)builds the table when it is stale; every query calls it first.
template <class T>
class ConfigDataTemplate {
public:
    /// True when the table holds `key` (byte-wise, letter case counts).
    static bool hasKey(const char* key) {
        T::InitData();
        return key && mapdata.count(key) != 0;
    }
    /// The row of `key`, or null. Valid until the next rebuild.
    static T* getData(const std::string& key) {
        T::InitData();
        auto it = mapdata.find(key);
        return it == mapdata.end() ? nullptr : it->second.get();
    }
    /// Deletes every row and marks the table stale.
    static void clear() {
        mapdata.clear();
        arr.clear();
        isInstance = false;
        lastLoadLanguage.clear();
    }

    /// The rows by key; the table owns them.
    static inline std::map<std::string, std::unique_ptr<T>> mapdata;
    /// Emptied on every rebuild; nothing reads it.
    static inline std::vector<T*> arr;
    /// True while the table is built for the current language.
    static inline bool isInstance = false;
    /// The language name the table was last built for.
    static inline std::string lastLoadLanguage;
};

} // namespace game
