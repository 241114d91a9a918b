#pragma once
// What the game has saved, as the crash test compares it: the stored settings it writes, the
// photo wall's index and the pictures the index names.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace killtest {

/// One state of the data folder. `text` is a single word, so states can be passed as lines.
struct SavedState {
    /// The settings keys the crash test writes: every level's stars and the language.
    std::map<std::string, std::string> settings;
    /// Photo numbers in wait slots 1-6 and frames 1-4; 0 is empty.
    std::array<int, 6> wait{};
    std::array<int, 4> frame{};
    /// For every photo number in the index: the hash of its picture's bytes, or "missing" or
    /// "damaged" (the file does not decode as a picture).
    std::map<int, std::string> photos;

    /// The state as one word.
    std::string text() const;
    /// The state as the game sees it now: its settings store and photo index in memory; the
    /// pictures the index names read from the writable folder.
    static SavedState fromGame();
};

/// The settings keys the crash test writes.
const std::array<std::string, 19>& writtenSettingsKeys();
/// A hex hash of bytes (64-bit FNV-1a).
std::string hashOf(const void* data, std::size_t size);

} // namespace killtest
