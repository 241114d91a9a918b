// Loads arbitrary bytes as the photo index, next to three saved photos. Whatever the index says,
// the wall may only name the photo files, every photo stays (in place or kept aside), a damaged
// index is kept aside byte for byte, and the next save writes an index that reads back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "game/photos/PictureLocalHandle.h"

namespace {

namespace fs = std::filesystem;
using game::PictureLocalHandle;

// Photos 1 to 3 exist on disk, while an index may name any number; hence the separate checks below
// for a valid name and for an existing file.
constexpr int kPhotos = 3;

// Compares with every whole path the game could build instead of parsing the number, so
// "location_photo_01.jpg" or a path through another folder does not match.
bool isPhotoName(const std::string& path, const std::string& folder) {
    for (int n = 1; n <= PictureLocalHandle::kMaxPhotoNumber; ++n)
        if (path == folder + "location_photo_" + std::to_string(n) + ".jpg") return true;
    return false;
}

// True when a file whose name starts with `prefix` holds exactly `size` bytes.
bool keptWithSize(const std::string& folder, const std::string& prefix, std::size_t size) {
    // The prefix leaves the rest of the name open, because the ending of a file kept aside is not
    // known here.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && fs::file_size(entry.path()) == size) return true;
    }
    return false;
}

} // namespace

// Loads the index, checks what the slots and frames name, then looks for lost files, and only then
// adds a photo. That order matters: adding rewrites the index, so the checks on the loaded state
// must come first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshFolder();
    const std::string index = folder + PictureLocalHandle::kIndexFileName;
    fuzz::writeFile(index, fuzz::textOf(data, size));
    // Photo n holds 100 + n bytes, that is 101, 102 and 103, so a size tells the photos apart
    // after a rename.
    for (int n = 1; n <= kPhotos; ++n)
        fuzz::writeFile(folder + "location_photo_" + std::to_string(n) + ".jpg", std::string(100 + n, char('0' + n)));
    // Taken from the input itself, not from the file, which loading may move aside.
    const bool readable = engine::PropertyList::tryParseDictionary(fuzz::textOf(data, size)).has_value();

    // The handle's state is static and outlives an input, so the previous index must be forgotten
    // before this one is loaded.
    PictureLocalHandle::forgetPhotosLocationDic();
    PictureLocalHandle::sharePhotosLocationDic();
    for (int slot = 1; slot <= PictureLocalHandle::kWaitSlotCount; ++slot) {
        const std::string name = PictureLocalHandle::getPhotoNameWithWaitIdx(slot);
        // An empty name means an empty slot and passes.
        if (!name.empty() && (!isPhotoName(name, folder) || !fs::exists(name))) fuzz::fail("wait slot names " + name);
    }
    for (int frame = 1; frame <= PictureLocalHandle::kFrameCount; ++frame) {
        const std::string name = PictureLocalHandle::getPhotoNameWithFrameIdx(frame);
        if (!name.empty() && (!isPhotoName(name, folder) || !fs::exists(name))) fuzz::fail("frame names " + name);
    }
    if (!readable && !keptWithSize(folder, std::string(PictureLocalHandle::kIndexFileName) + ".corrupt-", size))
        fuzz::fail("a damaged index was not kept aside whole");
    for (int n = 1; n <= kPhotos; ++n) {
        const std::string name = "location_photo_" + std::to_string(n) + ".jpg";
        // Photo 2 passes as itself or as a file starting "location_photo_2.jpg.corrupt-" with 102
        // bytes.
        if (!fs::exists(folder + name) && !keptWithSize(folder, name + ".corrupt-", std::size_t(100 + n)))
            fuzz::fail(name + " is lost");
    }

    const int free = PictureLocalHandle::getPhotoWaitAbleIdx();
    if (free < 1 || free > PictureLocalHandle::kMaxPhotoNumber) fuzz::fail("a free photo number out of range");
    if (!PictureLocalHandle::addWaitIdx(free)) fuzz::fail("a new photo could not be put in the tray");
    const auto saved = engine::PropertyList::tryParseDictionary(*engine::FileUtils::instance().readText(index));
    if (!saved) fuzz::fail("the saved index does not read back");
    bool listed = false;
    // The new photo may land in any slot, so all are searched. The index stores numbers as text:
    // photo 4 has to appear as "4".
    for (int slot = 1; slot <= PictureLocalHandle::kWaitSlotCount; ++slot)
        listed = listed || engine::stringForKey(*saved, "photo_wait_" + std::to_string(slot)) == std::to_string(free);
    if (!listed) fuzz::fail("the new photo is not in the saved tray");
    PictureLocalHandle::forgetPhotosLocationDic();
    return 0;
}
