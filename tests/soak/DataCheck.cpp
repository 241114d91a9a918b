/*
 * Checks a data folder by reading its files directly, and builds a sample folder for such checks
 * to start from. A caller takes a snapshot before a run and hands it to the check afterwards,
 * which needs it to tell lost progress from progress that was never there. The settings, photo
 * index and file checks each append to one shared list of faults, so a fault in one does not hide
 * those in the others. Key and file names come from the same small helpers for reading and
 * writing.
 */
#include "DataCheck.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"

namespace soak {

namespace fs = std::filesystem;

namespace {

constexpr int kLevelCount = 18;
constexpr int kMaxPhotoNumber = 11;
constexpr int kPhotoWidth = 327, kPhotoHeight = 485;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives nothing both for a file that cannot be opened and for one that does not parse; callers
// that must tell these apart test for existence first.
std::optional<engine::ValueMap> readDictionary(const fs::path& path) {
    std::optional<std::string> text = readFile(path);
    if (!text) return std::nullopt;
    return engine::PropertyList::tryParseDictionary(*text, path.string());
}

std::string starKey(int level) { return "LevelOption_" + std::to_string(level) + "_starCount"; }
std::string enabledKey(int level) { return "LevelOption_" + std::to_string(level) + "_isEnabled"; }
std::string photoName(int number) { return "location_photo_" + std::to_string(number) + ".jpg"; }

// The whole number a stored value holds, if it holds one exactly.
std::optional<long long> wholeNumber(const engine::Value& value) {
    // Stars and photo numbers may be stored as integers, reals or strings, so all three are
    // accepted: 2, 2.0 and "2" give 2, while 2.5 gives nothing.
    if (value.isInteger()) return value.asInt64();
    if (value.isReal() && value.asDouble() == double((long long)value.asDouble())) return (long long)value.asDouble();
    if (value.isString()) {
        const std::string& text = value.asString();
        char* end = nullptr;
        const long long number = std::strtoll(text.c_str(), &end, 10);
        // The parse must reach the end of the text, so "3x" and "../x" are refused. The test for
        // empty text is needed because there the end pointer also equals the end of the string. A
        // number too large for the type is clamped to its limit, which both callers' range checks
        // still reject.
        if (!text.empty() && end == text.c_str() + text.size()) return number;
    }
    return std::nullopt;
}

void checkSettings(const fs::path& folder, const DataSnapshot& before, std::vector<std::string>& faults) {
    const fs::path path = folder / "settings.xml";
    if (!fs::exists(path)) {
        // A missing file is only a fault if the snapshot shows there was something to lose; a
        // folder never played in has none.
        if (!before.stars.empty() || !before.enabled.empty()) faults.push_back("settings.xml is gone");
        return;
    }
    const std::optional<engine::ValueMap> settings = readDictionary(path);
    if (!settings) {
        faults.push_back("settings.xml is not a readable property-list dictionary");
        return;
    }
    for (int level = 0; level < kLevelCount; ++level) {
        const engine::Value* stored = engine::findValue(*settings, starKey(level));
        // A level without a stored count is fine here; if it had one before, the comparison below
        // reports it.
        if (!stored) continue;
        const std::optional<long long> stars = wholeNumber(*stored);
        if (!stars || *stars < 0 || *stars > 3)
            faults.push_back(starKey(level) + " holds \"" + stored->asString("?") + "\", not 0 to 3 stars");
    }
    for (const auto& [level, stars] : before.stars) {
        // The default of -1 makes a lost count lower than any real one, so a level that had 0
        // stars and lost its key is reported too. An equal or higher count passes.
        const int now = engine::intForKey(*settings, starKey(level), -1);
        if (now < stars)
            faults.push_back(starKey(level) + " went from " + std::to_string(stars) + " to " + std::to_string(now));
    }
    for (int level : before.enabled) {
        if (!engine::boolForKey(*settings, enabledKey(level), false))
            faults.push_back(enabledKey(level) + " was opened and is closed again");
    }
}

void checkPhotoIndex(const fs::path& folder, std::vector<std::string>& faults) {
    const fs::path path = folder / "photosLocation.plist";
    if (!fs::exists(path)) return;
    const std::optional<engine::ValueMap> index = readDictionary(path);
    if (!index) {
        faults.push_back("photosLocation.plist is not a readable property-list dictionary");
        return;
    }
    for (const auto& [key, value] : *index) {
        // Other entries in the dictionary are not judged.
        if (key.rfind("photo_wait_", 0) != 0 && key.rfind("photo_frame_", 0) != 0) continue;
        const std::optional<long long> number = wholeNumber(value);
        if (!number || *number < 0 || *number > kMaxPhotoNumber) {
            // The number must be known to lie in range before it is used to build a file name; 0
            // is an empty slot and needs no picture.
            faults.push_back("photosLocation.plist: " + key + " holds \"" + value.asString("?") +
                             "\", not a photo number");
        } else if (*number > 0 && !fs::exists(folder / photoName(int(*number)))) {
            faults.push_back("photosLocation.plist: " + key + " names " + photoName(int(*number)) + ", which is missing");
        }
    }
}

void checkFiles(const fs::path& folder, std::vector<std::string>& faults) {
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end, the loop is skipped and the
    // error is reported below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) faults.push_back("a temporary file is left: " + name);
        if (name.find(".corrupt-") != std::string::npos) faults.push_back("a file was set aside as damaged: " + name);
        // Photos are found by name rather than through the index, so one that no slot uses is
        // checked as well. The extension test keeps a leftover such as
        // "location_photo_1.jpg.tmp-1" from also being decoded as a picture.
        if (name.rfind("location_photo_", 0) == 0 && entry.path().extension() == ".jpg") {
            engine::Image photo;
            if (!photo.loadFile(entry.path().string())) {
                faults.push_back(name + " is not a readable picture");
            } else if (photo.width() != kPhotoWidth || photo.height() != kPhotoHeight) {
                faults.push_back(name + " is " + std::to_string(photo.width()) + " x " + std::to_string(photo.height()) +
                                 " pixels, not 327 x 485");
            }
        }
    }
    if (error) faults.push_back("the data folder cannot be listed: " + error.message());
}

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

// Unreadable settings give an empty snapshot, against which nothing can count as lost. Only levels
// with a stored count get an entry, so a level first played during the run is not compared.
DataSnapshot snapshotData(const std::string& folder) {
    DataSnapshot snapshot;
    const std::optional<engine::ValueMap> settings = readDictionary(fs::path(folder) / "settings.xml");
    if (!settings) return snapshot;
    for (int level = 0; level < kLevelCount; ++level) {
        const engine::Value* stored = engine::findValue(*settings, starKey(level));
        if (stored) snapshot.stars[level] = stored->asInt(0);
        if (engine::boolForKey(*settings, enabledKey(level), false)) snapshot.enabled.push_back(level);
    }
    return snapshot;
}

std::vector<std::string> checkDataFolder(const std::string& folder, const DataSnapshot& before) {
    std::vector<std::string> faults;
    checkSettings(folder, before, faults);
    checkPhotoIndex(folder, faults);
    checkFiles(folder, faults);
    return faults;
}

bool writeUsedGame(const std::string& folder) {
    const fs::path dir(folder);
    std::error_code error;
    fs::create_directories(dir, error);
    engine::ValueMap settings;
    const int stars[] = {3, 2, 3, 1, 2};
    // Levels 0 to 4 get 3, 2, 3, 1 and 2 stars; the enabled flags are written for levels 1 to 5.
    for (int level = 0; level < 5; ++level) settings[starKey(level)] = engine::Value(stars[level]);
    for (int level = 1; level <= 5; ++level) settings[enabledKey(level)] = engine::Value(true);
    settings["DirectHandle_isPlayedFreeMode"] = engine::Value(true);
    settings["DirectHandle_isPlayedCopyMode"] = engine::Value(true);
    if (!engine::PropertyList::writeDictionary((dir / "settings.xml").string(), settings)) return false;

    for (int number = 1; number <= 4; ++number) {
        engine::Image photo(kPhotoWidth, kPhotoHeight);
        for (int y = 0; y < kPhotoHeight; ++y) {
            for (int x = 0; x < kPhotoWidth; ++x) {
                // Red tells the four photos apart (60, 120, 180, 240, all within a byte), and the
                // gradients run from 0 to 254: at the last column, 326 * 255 / 327 is 254.
                photo.setPixel(x, y, {std::uint8_t(60 * number), std::uint8_t(x * 255 / kPhotoWidth),
                                      std::uint8_t(y * 255 / kPhotoHeight), 255});
            }
        }
        if (!writeFile(dir / photoName(number), photo.encodeJpeg())) return false;
    }
    engine::ValueMap index;
    // Each number named here must be one of the photos written above, or the sample would fail its
    // own check. Frame 2 holds "0" so that an empty slot is covered too.
    index["photo_frame_1"] = engine::Value("1");
    index["photo_frame_2"] = engine::Value("0");
    index["photo_frame_3"] = engine::Value("2");
    index["photo_frame_4"] = engine::Value("3");
    index["photo_wait_1"] = engine::Value("4");
    return engine::PropertyList::writeDictionary((dir / "photosLocation.plist").string(), index);
}

} // namespace soak
