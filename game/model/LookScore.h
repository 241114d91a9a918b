#pragma once
// The tally of a look compared with a level's check file, and the stars it earns.

namespace game {

/// Checks made and checks met while comparing a look with a check file.
struct LookScore {
    int checks = 0;
    int matches = 0;

    /// Counts one check, met or missed.
    void count(bool met) {
        ++checks;
        if (met) ++matches;
    }
    /// 3 × matches / checks, truncated: only a look that meets every check earns 3 stars; 0 when
    /// nothing was checked.
    int stars() const { return checks > 0 ? (3 * matches) / checks : 0; }
};

} // namespace game
