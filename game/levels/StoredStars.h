#pragma once
// The best stars of each copy-mode level, as the settings keep them.
#include <string>

#include "engine/data/Value.h"

namespace game {

/// Reads and keeps the stored best stars "LevelOption_<level>_starCount". Grading only ever
/// stores a whole number from 0 to 3, so anything else found there came from a damaged or edited
/// file: a whole number that fits an int is clamped into 0 to 3 (9 shows 3 stars, -4 none); a
/// number too large for an int (99999999999, 1e308), a fraction, a value that is not finite and a
/// text that is not a whole number read as 0, since none of them is anyone's result. Either way
/// the next real result replaces such a value, even a result lower than what it showed.
class StoredStars {
public:
    /// The most stars a level gives.
    static constexpr int kMaxStars = 3;
    /// The settings key pattern, with the level number.
    static constexpr const char* kKeyFormat = "LevelOption_%d_starCount";

    /// What a stored value means.
    struct Reading {
        int stars = 0;        ///< 0 to 3, as shown
        bool isResult = true; ///< false when the value is not one grading stores (absent is fine)
    };

    /// The settings key of `level`.
    static std::string keyFor(int level);
    /// The meaning of a stored value (a null value: no result yet, 0 stars).
    static Reading interpret(const engine::Value& value);
    /// The stored stars of `level`, read as above.
    static Reading read(int level);
    /// Stores `stars` (0 to 3) for `level` when it beats what is stored or what is stored is not
    /// a result. True when nothing needed storing or the write succeeded; false when the write
    /// failed: a log line, the player is told in the game's words, and the value stays in memory
    /// for the next write (the next change, or the game going to the background).
    static bool keepBest(int level, int stars);
};

} // namespace game
