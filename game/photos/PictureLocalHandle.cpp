#include "game/photos/PictureLocalHandle.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"

namespace game {

namespace {

// The process-wide dictionary; empty optional until first use.
std::optional<engine::ValueMap>& sharedDic() {
    // An empty optional means "not loaded yet", which differs from a loaded dictionary without
    // entries. Mixing the two up would read the file again on each use of an empty wall.
    static std::optional<engine::ValueMap> dic;
    return dic;
}

// DataFolderLock::generation() when the dictionary was read.
int& dicLockGeneration() {
    static int generation = 0;
    return generation;
}



bool isAllDigits(const std::string& text) {
    // Nine digits, at most 999999999, fit a 32-bit int, so converting an accepted text cannot
    // overflow. Empty text is refused here because the loop below would let it pass.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// True for a value that is neither a photo number nor one of the ways of saying "empty".
bool isUnusable(const engine::Value& value) {
    // Sorts out usable numbers first, then the accepted forms of "empty": null, "", integer 0 and
    // the text "0". What remains, such as "12", 12 or "abc", is reported by loadFromFile.
    if (PictureLocalHandle::photoNumberOf(value) != 0) return false;
    if (value.isNull()) return false;
    if (value.isString() && value.asString().empty()) return false;
    if (value.isInteger()) return value.asInt(-1) != 0;
    return !(value.isString() && isAllDigits(value.asString()) && value.asInt(-1) == 0);
}

// Renames `path` to `path` + `suffix` (or `suffix`-2, -3... when that name is taken); "" on failure.
std::string moveAside(const std::string& path, const std::string& suffix) {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string candidate = path + suffix;
    // Looks for a free name before renaming, so a file kept aside earlier is not replaced: with
    // the suffix taken, "-2" is tried, then "-3".
    for (int n = 2; files.isFileExist(candidate); ++n) candidate = path + suffix + "-" + std::to_string(n);
    return files.renameFile(path, candidate) ? candidate : "";
}

// The file is moved away before loadFromFile writes the rebuilt index to the same path. A failed
// move is only logged, and loading goes on.
void keepCorruptFileAside(const std::string& path) {
    const std::string suffix = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = moveAside(path, suffix);
    if (!aside.empty()) {
        engine::log("PictureLocalHandle: the photo index %s is damaged; kept it as %s", path.c_str(), aside.c_str());
    } else {
        engine::log("PictureLocalHandle: the photo index %s is damaged and could not be moved aside", path.c_str());
    }
}

// One picture file found on disk. Age is judged by the modification time alone, since numbers are
// reused and say nothing about order.
struct PhotoFile {
    int number;
    std::int64_t modified; // nanoseconds
};

// The photo files present in the writable folder, oldest first.
std::vector<PhotoFile> photoFilesByAge() {
    std::vector<PhotoFile> photos;
    for (int number = 1; number <= PictureLocalHandle::kMaxPhotoNumber; ++number) {
        const std::string path = PictureLocalHandle::getPhotoNameWithAbleIdx(number);
        struct stat info {};
        // A number without a file, or one whose times cannot be read, is left out of the list.
        if (!engine::FileUtils::instance().isFileExist(path) || ::stat(path.c_str(), &info) != 0) continue;
        // The seconds are widened to 64 bits before the multiplication; present-day seconds times
        // 1000000000 would overflow 32 bits.
        photos.push_back({number, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    // The stable sort keeps files with equal times in number order, so the same folder gives the
    // same wall.
    std::stable_sort(photos.begin(), photos.end(),
                     [](const PhotoFile& a, const PhotoFile& b) { return a.modified < b.modified; });
    return photos;
}

// Which picture sat where is lost with a damaged index, but the pictures themselves are still
// there, named by their numbers. They are listed again as the wall would hold them after saving
// them in the order they were written: the newest six wait (oldest in slot 1), the four before
// them hang in the frames, and an eleventh, older still, is the one a new photo would replace.
void rebuildFromPhotoFiles(engine::ValueMap& dic, std::vector<PhotoFile> photos) {
    const std::size_t places = PictureLocalHandle::kWaitSlotCount + PictureLocalHandle::kFrameCount;
    if (photos.size() > places) photos.erase(photos.begin(), photos.end() - static_cast<std::ptrdiff_t>(places));
    // The wait slots are served before the frames. With 8 photos, 6 wait and the 2 oldest hang in
    // frames 1 and 2; with 3 photos, all wait and no frame is filled.
    const std::size_t waiting = std::min<std::size_t>(photos.size(), PictureLocalHandle::kWaitSlotCount);
    const std::size_t framed = photos.size() - waiting;
    dic.clear();
    for (std::size_t i = 0; i < framed; ++i)
        dic["photo_frame_" + std::to_string(i + 1)] = engine::Value(std::to_string(photos[i].number));
    for (std::size_t i = 0; i < waiting; ++i)
        dic["photo_wait_" + std::to_string(i + 1)] = engine::Value(std::to_string(photos[framed + i].number));
    engine::log("PictureLocalHandle: listed %zu photo(s) found in the folder again (%zu waiting, %zu in frames)",
                photos.size(), waiting, framed);
}

// The largest photo index read; the game's own are well under a kilobyte.
constexpr std::size_t kMostIndexBytes = 64 * 1024;

// True while the index file of this run could not be read (a permission or I/O error).
bool& indexUnreadable() {
    static bool unreadable = false;
    return unreadable;
}

// The modification time of `path` in nanoseconds, or -1 when there is no such file.
std::int64_t modifiedAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The temporaries that interrupted saves of the index and of the pictures left behind.
void removeStaleTemporaries() {
    // The engine:: prefix is needed: without it the name would mean this function itself.
    engine::removeStaleTemporaries(PictureLocalHandle::getPhotosLocationFilePath());
    for (int number = 1; number <= PictureLocalHandle::kMaxPhotoNumber; ++number)
        engine::removeStaleTemporaries(PictureLocalHandle::getPhotoNameWithAbleIdx(number));
}

} // namespace

std::string PictureLocalHandle::getPhotosLocationFilePath() {
    return engine::FileUtils::instance().writablePath() + kIndexFileName;
}

engine::ValueMap& PictureLocalHandle::sharePhotosLocationDic() {
    std::optional<engine::ValueMap>& dic = sharedDic();
    if (!dic) {
        dic.emplace();
        dicLockGeneration() = engine::DataFolderLock::instance().generation();
        loadFromFile(*dic);
    }
    return *dic;
}

void PictureLocalHandle::forgetPhotosLocationDic() {
    // References handed out by sharePhotosLocationDic are dangling after this, so callers must
    // fetch the dictionary anew.
    sharedDic().reset();
}

// Called before anything that writes: a copy that was a visitor of the data folder and now is
// its writer reads the index again, since the other copy may have saved photos meanwhile.
void PictureLocalHandle::becomeWriterIfFree() {
    engine::DataFolderLock& lock = engine::DataFolderLock::instance();
    lock.mayWrite(engine::FileUtils::instance().writablePath());
    if (!sharedDic() || dicLockGeneration() == lock.generation()) return;
    dicLockGeneration() = lock.generation();
    sharedDic()->clear(); // in place: references to the dictionary stay valid
    loadFromFile(*sharedDic());
}

void PictureLocalHandle::loadFromFile(engine::ValueMap& dic) {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string path = getPhotosLocationFilePath();
    removeStaleTemporaries();
    std::optional<engine::ValueMap> map;
    indexUnreadable() = false;
    engine::FileUtils::ReadStatus status = engine::FileUtils::ReadStatus::Missing;
    std::optional<std::string> text = files.readStoredText(path, kMostIndexBytes, status);
    const bool saved = status != engine::FileUtils::ReadStatus::Missing;
    if (status == engine::FileUtils::ReadStatus::Failed) {
        // There, but not readable now: not damage. The wall shows the photos in the folder, and
        // the index is not written over for the rest of the run.
        indexUnreadable() = true;
        engine::log("PictureLocalHandle: the photo index %s cannot be read now; it is left as it is and nothing is saved to it",
                    path.c_str());
        rebuildFromPhotoFiles(dic, photoFilesByAge());
        return;
    }
    if (text) map = engine::PropertyList::tryParseDictionary(*text, path);
    if (saved && !map) keepCorruptFileAside(path);
    if (!map) {
        // A damaged index; or none, because nothing was saved yet or because the run that saved
        // the first photos ended before their index was written. Photos in the folder are listed
        // again rather than left off the wall.
        std::vector<PhotoFile> photos = photoFilesByAge();
        if (!saved) {
            if (photos.empty()) return; // nothing saved yet
            engine::log("PictureLocalHandle: the photo index %s is missing but photos are in the folder", path.c_str());
        }
        rebuildFromPhotoFiles(dic, std::move(photos));
        writeToFile();
        return;
    }
    dic = std::move(*map);
    for (const auto& [key, value] : dic) {
        bool known = key.rfind("photo_wait_", 0) == 0 || key.rfind("photo_frame_", 0) == 0;
        if (known && isUnusable(value)) {
            engine::log("PictureLocalHandle: %s holds \"%s\", which is not a photo number from 1 to %d; the entry counts as empty",
                        key.c_str(), value.asString("?").c_str(), kMaxPhotoNumber);
        }
    }
    listPhotosSavedAfterTheIndex(modifiedAt(path));
}

// A picture written after the index was last written was saved by a run that ended (or failed
// to write the index) before listing it: it waits on the wall again, as its save would have left
// it. A picture that left the index is older than the index write that dropped it, so it stays
// off the wall.
void PictureLocalHandle::listPhotosSavedAfterTheIndex(std::int64_t indexModified) {
    if (indexModified < 0) return;
    const std::array<bool, kMaxPhotoNumber + 1> listed = listedNumbers();
    int found = 0;
    for (const PhotoFile& photo : photoFilesByAge()) {
        if (listed[photo.number] || photo.modified <= indexModified) continue;
        engine::log("PictureLocalHandle: photo %d was saved after the photo index was last written; it waits on the wall again",
                    photo.number);
        reSortWaitArea(); // as the save itself does before it places a photo
        placeInWaitArea(photo.number);
        ++found;
    }
    if (found > 0) writeToFile();
}

bool PictureLocalHandle::writeToFile() {
    std::string path = getPhotosLocationFilePath();
    if (indexUnreadable()) {
        engine::log("PictureLocalHandle: the photo index %s could not be read, so it is not written over", path.c_str());
        return false;
    }
    if (engine::PropertyList::writeDictionary(path, sharePhotosLocationDic())) return true;
    engine::log("PictureLocalHandle: could not save the photo index to %s; the previous file is kept", path.c_str());
    return false;
}

// Accepts an integer or digits-only text, then applies the range to both: 7 and "7" give 7, while
// -3, "12" and "abc" give 0.
int PictureLocalHandle::photoNumberOf(const engine::Value& value) {
    int number = 0;
    if (value.isInteger()) {
        number = value.asInt(0);
    } else if (value.isString() && isAllDigits(value.asString())) {
        number = value.asInt(0);
    }
    return number >= 1 && number <= kMaxPhotoNumber ? number : 0;
}

std::string PictureLocalHandle::keyFor(const std::string& keyFormat, int idx) {
    std::string key = keyFormat;
    // The number is put in by plain text replacement, not by a printf call, so a format without a
    // placeholder simply comes back unchanged. "photo_wait_%i" with 3 gives "photo_wait_3".
    std::size_t at = key.find("%i");
    if (at == std::string::npos) at = key.find("%d");
    if (at != std::string::npos) key.replace(at, 2, std::to_string(idx));
    return key;
}

std::string PictureLocalHandle::waitKey(int slot) { return keyFor(kWaitKeyFormat, slot); }
std::string PictureLocalHandle::frameKey(int frame) { return keyFor(kFrameKeyFormat, frame); }

int PictureLocalHandle::numberAt(const std::string& key) {
    const engine::Value* value = engine::findValue(sharePhotosLocationDic(), key);
    // A missing key and an unusable value both come out as 0, so callers have one kind of empty to
    // handle.
    return value ? photoNumberOf(*value) : 0;
}

void PictureLocalHandle::reSortWaitArea() {
    engine::ValueMap& dic = sharePhotosLocationDic();
    // `j` is the next slot to fill and never runs ahead of `i`, so no unread slot is overwritten.
    // Slots 0, 5, 0, 7 become 5, 7, 0, 0.
    int j = 1;
    for (int i = 1; i <= kWaitSlotCount; ++i) {
        int number = numberAt(waitKey(i));
        if (number == 0) continue;
        // A picture already in its place must be skipped, or the second assignment would wipe the
        // number just written.
        if (i != j) {
            dic[waitKey(j)] = engine::Value(std::to_string(number));
            dic[waitKey(i)] = engine::Value("0");
        }
        ++j;
    }
}

std::string PictureLocalHandle::getPhotoName(const std::string& keyFormat, int idx) {
    int number = numberAt(keyFor(keyFormat, idx));
    if (number == 0) return "";
    std::string path = getPhotoNameWithAbleIdx(number);
    // The file is checked on each call, so a picture deleted from the folder shows as empty while
    // its index entry stays.
    return engine::FileUtils::instance().isFileExist(path) ? path : "";
}

std::string PictureLocalHandle::getPhotoNameWithWaitIdx(int slot) { return getPhotoName(kWaitKeyFormat, slot); }

std::string PictureLocalHandle::getPhotoNameWithFrameIdx(int frame) { return getPhotoName(kFrameKeyFormat, frame); }

std::string PictureLocalHandle::getPhotoNameWithAbleIdx(int n) {
    return engine::FileUtils::instance().writablePath() + "location_photo_" + std::to_string(n) + ".jpg";
}

std::array<bool, PictureLocalHandle::kMaxPhotoNumber + 1> PictureLocalHandle::listedNumbers() {
    // Empty places read as 0 and land in element 0, so the loops need no test for them. numberAt
    // returns 0 to 11, which fits the twelve elements.
    std::array<bool, kMaxPhotoNumber + 1> listed{};
    for (int slot = 1; slot <= kWaitSlotCount; ++slot) listed[numberAt(waitKey(slot))] = true;
    for (int frame = 1; frame <= kFrameCount; ++frame) listed[numberAt(frameKey(frame))] = true;
    return listed;
}

bool PictureLocalHandle::canHoldNewPhoto(int n) {
    const std::string path = getPhotoNameWithAbleIdx(n);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return true;
    engine::log("PictureLocalHandle: something that is not a picture is at %s; photo number %d is skipped", path.c_str(), n);
    return false;
}

int PictureLocalHandle::getPhotoWaitAbleIdx() {
    becomeWriterIfFree(); // a number free in an index read long ago may hold another copy's photo now
    reSortWaitArea();
    const std::array<bool, kMaxPhotoNumber + 1> used = listedNumbers();
    for (int n = 1; n <= kMaxPhotoNumber; ++n) {
        if (!used[n] && canHoldNewPhoto(n)) return n;
    }
    int oldest = numberAt(waitKey(1));
    return oldest != 0 ? oldest : 1;
}

bool PictureLocalHandle::addWaitIdx(int n) {
    if (photoNumberOf(engine::Value(n)) == 0) {
        engine::log("PictureLocalHandle: %d is not a photo number from 1 to %d; the photo index is unchanged", n,
                    kMaxPhotoNumber);
        return false;
    }
    becomeWriterIfFree();
    engine::ValueMap& dic = sharePhotosLocationDic();
    const engine::ValueMap before = dic;
    // Listed already (the index was just rebuilt from the photos in the folder): one number
    // stands in one place only.
    if (!listedNumbers()[n]) placeInWaitArea(n);
    if (writeToFile()) return true;
    // The photo is only saved once the index names it: until then the wall stays as it was on
    // disk, so what it shows is what the next start shows.
    dic = before;
    return false;
}

void PictureLocalHandle::placeInWaitArea(int n) {
    engine::ValueMap& dic = sharePhotosLocationDic();
    engine::Value text(std::to_string(n));
    int emptySlot = 0;
    for (int slot = 1; slot <= kWaitSlotCount && emptySlot == 0; ++slot) {
        if (numberAt(waitKey(slot)) == 0) emptySlot = slot;
    }
    if (emptySlot != 0) {
        dic[waitKey(emptySlot)] = text;
        return;
    }
    for (int slot = 2; slot <= kWaitSlotCount; ++slot) dic[waitKey(slot - 1)] = dic[waitKey(slot)];
    dic[waitKey(kWaitSlotCount)] = text;
}

bool PictureLocalHandle::switchWaitToFrame(int slot, int frame) {
    if (slot < 1 || slot > kWaitSlotCount || frame < 1 || frame > kFrameCount) {
        engine::log("PictureLocalHandle: no wait slot %d or frame %d; the photo index is unchanged", slot, frame);
        return false;
    }
    becomeWriterIfFree();
    engine::ValueMap& dic = sharePhotosLocationDic();
    int framed = numberAt(frameKey(frame));
    int waiting = numberAt(waitKey(slot));
    dic[frameKey(frame)] = engine::Value(std::to_string(waiting));
    dic[waitKey(slot)] = engine::Value(std::to_string(framed));
    return writeToFile();
}

} // namespace game
