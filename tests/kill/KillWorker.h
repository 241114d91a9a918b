#pragma once
// The process the crash test kills: it loads the data folder as the game does on a start, says
// what it found, and saves through the game's own code, saying before each save what the folder
// will hold after it and, once it returns, that it is done.
#include <cstdint>
#include <string>

namespace killtest {

/// What the worker does first (a forced first save lets the runner aim a kill at one file's
/// steps), or Any for seeded choices throughout.
enum class FirstSave { Any, Language, Stars, Photo, Frame };

/// The name of a first save ("any", "language", "stars", "photo", "frame").
const char* firstSaveName(FirstSave save);
/// The first save named `name`; false when there is none of that name.
bool parseFirstSave(const std::string& name, FirstSave& out);

/// Runs `saves` seeded saves in `dataFolder`, writing its lines to standard output:
/// "loaded <state> temps=<n> corrupt=<n>" after the load, then per save "intend <state>" and
/// "done <state>", or "failed <what>" / "mismatch <expected> <found>" on a fault. Returns the
/// process exit status (0 when every save succeeded as expected).
int runWorker(const std::string& dataFolder, std::uint32_t seed, int saves, FirstSave first);

} // namespace killtest
