#pragma once
// The number of cells of each details table, from the game's data file.
#include <string>

namespace game {

/// Reads "detailsCells.plist": a dictionary from the table number (written in decimal) to the
/// number of cells of that table, the clear cell or "no item" cell 0 included. The file is read
/// once, on first use.
class DetailsCells {
public:
    /// The cell data file.
    static constexpr const char* kFileName = "detailsCells.plist";

    /// The most cells a table may have; a larger count is taken as broken data.
    static constexpr int kMaxCells = 200;

    /// The cell count of table `tableNumber`, or `fallback` (with a log line) when the file has
    /// no usable entry for it: missing, not a number, below 1 or above kMaxCells.
    static int count(int tableNumber, int fallback);

    /// Forgets the file read, so the next `count` reads it again (tests; a changed search path).
    static void purge();
};

} // namespace game
