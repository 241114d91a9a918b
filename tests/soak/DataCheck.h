#pragma once
// What a game's data folder must hold after any run: files that parse and agree with each other.
#include <map>
#include <string>
#include <vector>

namespace soak {

/// What a data folder held before a run, for the checks that compare before and after.
struct DataSnapshot {
    std::map<int, int> stars;  ///< level index -> stored stars
    std::vector<int> enabled;  ///< levels stored as opened
};

/// Reads the stars and opened levels of the data folder `folder` (empty when it has no settings).
DataSnapshot snapshotData(const std::string& folder);

/// The faults of the data folder `folder`, one line each; empty when it is sound:
/// - "settings.xml" (when present) is a property-list dictionary, every stored star count is a
///   whole number from 0 to 3, and no star count or opened level of `before` was lost or lowered;
/// - "photosLocation.plist" (when present) is a dictionary whose wait and frame entries are photo
///   numbers from 1 to 11 (or empty), each naming an existing "location_photo_<n>.jpg";
/// - every photo file is a JPEG of 327 x 485 pixels;
/// - no temporary file of the safe writer and no damaged file set aside is left.
std::vector<std::string> checkDataFolder(const std::string& folder, const DataSnapshot& before);

/// Writes a used game into `folder`: five levels played with stars, six opened, four photos (three
/// on the wall's frames, one waiting in the tray), the first runs of both modes done.
bool writeUsedGame(const std::string& folder);

} // namespace soak
