#pragma once
// The photo wall's index: which saved picture waits in which slot and which one hangs in which
// frame of the start screen.
#include <array>
#include <cstdint>
#include <string>

#include "engine/data/Value.h"

namespace game {

/// Owns the photo index file "photosLocation.plist" in the writable folder and its rules. The
/// index has six wait slots ("photo_wait_1" to "photo_wait_6", slot 1 the oldest picture) and four
/// frames ("photo_frame_1" to "photo_frame_4"); each value is the text of a photo number from 1 to
/// 11, "0" or no key meaning empty. Photo number n is the picture "location_photo_<n>.jpg" in the
/// writable folder.
///
/// One dictionary serves the whole process: read from the file on first use, changed in memory
/// and written back whole, through the safe writer, after every change. Values that are not a
/// photo number count as empty (with a log line when the file is read), so no index entry can
/// name a file other than the eleven photo files. A file that is not a readable dictionary is
/// kept aside as "photosLocation.plist.corrupt-<unix time>" and the index is made again from the
/// photo files present (newest six waiting, the four before them in the frames) and written.
/// An index file that is there but cannot be read (a permission or I/O error) is not damage: it
/// is left as it is, the wall shows the photos in the folder, and it is not written over in that
/// run (saves fail, and say so). A photo file that no entry lists but that was written after the
/// index was (its save ended before the index named it) is listed again when the index is read. Reading the index removes
/// the temporaries that interrupted saves left beside it and the photos.
class PictureLocalHandle {
public:
    /// Number of wait slots, of frames, and the highest photo number.
    static constexpr int kWaitSlotCount = 6;
    static constexpr int kFrameCount = 4;
    static constexpr int kMaxPhotoNumber = 11;
    /// The key patterns of the two areas, for `getPhotoName`.
    static constexpr const char* kWaitKeyFormat = "photo_wait_%i";
    static constexpr const char* kFrameKeyFormat = "photo_frame_%i";
    /// The name of the index file inside the writable folder.
    static constexpr const char* kIndexFileName = "photosLocation.plist";

    /// The writable folder followed by "photosLocation.plist".
    static std::string getPhotosLocationFilePath();
    /// The process-wide index dictionary; read from the index file on the first call (empty when
    /// there is none or it is damaged).
    static engine::ValueMap& sharePhotosLocationDic();
    /// Forgets the dictionary in memory, so that the next use reads the file again (a host that
    /// changes the writable folder; tests that simulate a restart).
    static void forgetPhotosLocationDic();

    /// Moves the filled wait slots to slots 1, 2, ... keeping their order; the rest become "0".
    /// Changes memory only.
    static void reSortWaitArea();

    /// The path of the picture that the key made from `keyFormat` (with one "%i" or "%d") and
    /// `idx` points to, or "" when the key is empty, not a photo number, or its picture file is
    /// missing.
    static std::string getPhotoName(const std::string& keyFormat, int idx);
    /// `getPhotoName` for wait slot `slot` (1 to 6).
    static std::string getPhotoNameWithWaitIdx(int slot);
    /// `getPhotoName` for frame `frame` (1 to 4).
    static std::string getPhotoNameWithFrameIdx(int frame);
    /// Where a new picture with photo number `n` is written, without any check of the file.
    static std::string getPhotoNameWithAbleIdx(int n);

    /// A photo number for a new picture: the smallest one that no slot or frame holds (after
    /// `reSortWaitArea`) and whose file name is free or a file (a folder or anything else there
    /// is skipped, logged). With none left, the oldest waiting picture's number.
    static int getPhotoWaitAbleIdx();
    /// Puts photo number `n` into the first empty wait slot; with all six full the oldest picture
    /// leaves the index and `n` becomes slot 6. Writes the index file; false (with a log line)
    /// when the write failed, and then the index in memory is as it was, so the photo is not on
    /// the wall; false too when `n` is not a photo number (nothing changes).
    static bool addWaitIdx(int n);
    /// Swaps wait slot `slot` and frame `frame`: the frame gets the slot's picture, the slot gets
    /// the frame's old picture or "0". Writes the index file; false when the write failed (the
    /// change stays in memory) or `slot` or `frame` is out of range (nothing changes).
    static bool switchWaitToFrame(int slot, int frame);

    /// The photo number an index value holds: 1 to 11, or 0 for an empty or unusable value.
    static int photoNumberOf(const engine::Value& value);

private:
    static std::string keyFor(const std::string& keyFormat, int idx);
    static std::string waitKey(int slot);
    static std::string frameKey(int frame);
    static int numberAt(const std::string& key);
    /// Which photo numbers (1 to kMaxPhotoNumber) stand in a wait slot or a frame; [0] is unused.
    static std::array<bool, kMaxPhotoNumber + 1> listedNumbers();
    static void loadFromFile(engine::ValueMap& dic);
    static void becomeWriterIfFree();
    static void listPhotosSavedAfterTheIndex(std::int64_t indexModified);
    static void placeInWaitArea(int n);
    static bool canHoldNewPhoto(int n);
    static bool writeToFile();
};

} // namespace game
