/*
 * Drives the static PictureLocalHandle interface against real files in a temporary folder. A
 * typical test puts an index or photo files in place, calls the interface, then checks both the
 * dictionary held in memory and the index on disk. That dictionary, the writable path and the
 * injected file faults are shared by the whole process, so the fixture resets them around each
 * test. Dropping the dictionary stands for a new launch: the next access has to read the folder
 * again, which is what tells saved state from state that was only in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "engine/data/PropertyList.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"
#include "engine/support/GlTestContext.h"
#include "game/photos/PictureLocalHandle.h"

namespace {

namespace fs = std::filesystem;
using game::PictureLocalHandle;

// Reads raw bytes, so two results compare equal only if the file was left byte for byte alone. A
// file that can't be opened gives an empty string, not an error.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own writable folder and starts like a fresh launch.
class PictureLocalHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "photo-index-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has
        // to be a writable string; folder_ then takes its own copy of the path.
        folder_ = mkdtemp(pattern.data());
        engine::FileUtils::instance().setWritablePath(folder_);
        PictureLocalHandle::forgetPhotosLocationDic();
    }
    void TearDown() override {
        // Faults outlive the test that sets them, so they are cleared here as well, even if a test
        // ends before its own clear.
        engine::FileFaults::clear();
        PictureLocalHandle::forgetPhotosLocationDic();
        fs::remove_all(folder_);
    }

    std::string indexPath() const { return folder_ + "/photosLocation.plist"; }

    // Writes the index file as a previous run would have left it.
    void writeIndex(const engine::ValueMap& entries) {
        // ASSERT_TRUE inside a helper returns from the helper only: the test is marked as failed,
        // but its body runs on.
        ASSERT_TRUE(engine::PropertyList::writeDictionary(indexPath(), entries));
    }
    // Writes the picture file without touching the index. The text differs by number, so a test
    // can tell whose file it is reading, and the temporary stream closes the file at the end of
    // the statement.
    void writePhoto(int n) { std::ofstream(PictureLocalHandle::getPhotoNameWithAbleIdx(n)) << "jpeg " << n; }

    // The index as the next launch reads it.
    engine::ValueMap indexOnDisk() const { return engine::PropertyList::readDictionary(indexPath()); }
    // Files stay as they are; only memory is dropped. A test that replaces the index after it has
    // been loaded needs this for the new content to be seen.
    static void restart() { PictureLocalHandle::forgetPhotosLocationDic(); }

    // Gives the wait slots in order as numbers, with 0 for a slot that is missing, empty or
    // unusable. It goes through the shared dictionary, so the first call after a restart also
    // triggers loading and any rebuild. Element 0 is slot 1.
    static std::vector<int> waitArea() {
        std::vector<int> numbers;
        for (int slot = 1; slot <= PictureLocalHandle::kWaitSlotCount; ++slot) {
            numbers.push_back(PictureLocalHandle::photoNumberOf(
                engine::Value(engine::stringForKey(PictureLocalHandle::sharePhotosLocationDic(),
                                                   "photo_wait_" + std::to_string(slot)))));
        }
        return numbers;
    }

    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting lets a test compare the result with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder_;
};

TEST_F(PictureLocalHandleTest, FirstPhotoOfAFreshInstallationGoesToWaitSlotOneAndSurvivesARestart) {
    EXPECT_EQ(PictureLocalHandle::getPhotosLocationFilePath(), folder_ + "/photosLocation.plist");
    EXPECT_TRUE(PictureLocalHandle::sharePhotosLocationDic().empty());
    // Asking for a number reserves nothing: the caller writes the picture under that number and
    // then adds it, and the adding is what puts it in the index.
    int n = PictureLocalHandle::getPhotoWaitAbleIdx();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithAbleIdx(n), folder_ + "/location_photo_1.jpg");
    writePhoto(n);
    EXPECT_TRUE(PictureLocalHandle::addWaitIdx(n));

    EXPECT_EQ(engine::stringForKey(indexOnDisk(), "photo_wait_1"), "1");
    restart();
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithWaitIdx(1), folder_ + "/location_photo_1.jpg");
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithWaitIdx(2), "");
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 2);
}

TEST_F(PictureLocalHandleTest, ReSortCompactsTheWaitAreaInOrderWithoutWriting) {
    // Slot 1 holds "0" and slot 3 has no key, and both count as gaps: 3 moves from slot 2 to slot
    // 1, and 5 from slot 4 to slot 2.
    writeIndex({{"photo_wait_1", "0"}, {"photo_wait_2", "3"}, {"photo_wait_4", "5"}, {"photo_wait_5", "0"}});
    std::string before = contentOf(indexPath());
    PictureLocalHandle::reSortWaitArea();
    EXPECT_EQ(waitArea(), (std::vector<int>{3, 5, 0, 0, 0, 0}));
    EXPECT_EQ(contentOf(indexPath()), before);
}

TEST_F(PictureLocalHandleTest, FreeNumberIsTheSmallestThatNoSlotOrFrameHolds) {
    struct Case {
        const char* what;
        engine::ValueMap index;
        int expected;
    };
    // Six slots and four frames hold at most ten numbers while eleven exist, so one is free even
    // when everything is full: in the third row 1 to 9 and 11 are taken, which leaves 10.
    const Case cases[] = {
        {"frames 1, 2 and waiting 3, 4", {{"photo_frame_1", "1"}, {"photo_frame_2", "2"}, {"photo_wait_1", "3"}, {"photo_wait_2", "4"}}, 5},
        {"a gap left by a number that moved out", {{"photo_wait_1", "2"}, {"photo_wait_2", "3"}, {"photo_frame_4", "1"}, {"photo_wait_3", "5"}}, 4},
        {"every slot and frame full", {{"photo_wait_1", "1"}, {"photo_wait_2", "2"}, {"photo_wait_3", "3"}, {"photo_wait_4", "4"},
                                       {"photo_wait_5", "5"}, {"photo_wait_6", "6"}, {"photo_frame_1", "7"}, {"photo_frame_2", "8"},
                                       {"photo_frame_3", "9"}, {"photo_frame_4", "11"}}, 10},
        {"other keys do not count", {{"photo_other", "1"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIndex(c.index);
        // Without this the second row would still be answered from the first row's dictionary.
        restart();
        EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), c.expected);
    }
}

TEST_F(PictureLocalHandleTest, AFullWaitAreaDropsTheOldestAndItsNumberIsGivenOutAgain) {
    for (int n = 1; n <= 6; ++n) {
        ASSERT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), n);
        writePhoto(n);
        ASSERT_TRUE(PictureLocalHandle::addWaitIdx(n));
    }
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 7);
    writePhoto(7);
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(7));
    // Adding 7 to the full slots 1 to 6 pushes out the number in slot 1 and moves the others down
    // by one, so the newest is last.
    EXPECT_EQ(waitArea(), (std::vector<int>{2, 3, 4, 5, 6, 7}));

    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    int next = PictureLocalHandle::getPhotoWaitAbleIdx();
    // With 2 to 7 held, 1 is the smallest free number again, although its file still exists: a
    // number is free by the index, not by the folder.
    EXPECT_EQ(next, 1);
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithAbleIdx(next), folder_ + "/location_photo_1.jpg");
    EXPECT_TRUE(fs::exists(folder_ + "/location_photo_1.jpg")); // kept until the number is given out again
}

TEST_F(PictureLocalHandleTest, SwitchWaitToFrameSwapsSlotAndFrameAndWritesTheIndex) {
    struct Case {
        const char* what;
        engine::ValueMap index;
        const char* frameAfter;
        const char* waitAfter;
    };
    // Slot 2 and frame 3 trade values. An empty frame gives the slot "0", so the key stays in the
    // index with an explicit empty value. No picture files exist here; the swap works on the index
    // alone.
    const Case cases[] = {
        {"an empty frame", {{"photo_wait_2", "4"}}, "4", "0"},
        {"a frame with a picture", {{"photo_wait_2", "4"}, {"photo_frame_3", "1"}}, "4", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIndex(c.index);
        restart();
        ASSERT_TRUE(PictureLocalHandle::switchWaitToFrame(2, 3));
        engine::ValueMap disk = indexOnDisk();
        EXPECT_EQ(engine::stringForKey(disk, "photo_frame_3"), c.frameAfter);
        EXPECT_EQ(engine::stringForKey(disk, "photo_wait_2"), c.waitAfter);
    }
}

TEST_F(PictureLocalHandleTest, OutOfRangeRequestsChangeNothing) {
    writeIndex({{"photo_wait_1", "4"}});
    std::string before = contentOf(indexPath());
    testsupport::LogCapture log;
    // Each call is just outside one range: slots start at 1, frames end at 4, and photo numbers
    // run from 1 to 11. Each refusal logs one line, hence the four lines expected below.
    EXPECT_FALSE(PictureLocalHandle::switchWaitToFrame(0, 1));
    EXPECT_FALSE(PictureLocalHandle::switchWaitToFrame(1, 5));
    EXPECT_FALSE(PictureLocalHandle::addWaitIdx(0));
    EXPECT_FALSE(PictureLocalHandle::addWaitIdx(12));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(contentOf(indexPath()), before);
    EXPECT_EQ(waitArea(), (std::vector<int>{4, 0, 0, 0, 0, 0}));
}

TEST_F(PictureLocalHandleTest, AnEntryWhosePictureFileIsGoneReportsNoPicture) {
    writeIndex({{"photo_frame_1", "3"}, {"photo_frame_2", "4"}, {"photo_wait_1", "5"}});
    writePhoto(3);
    writePhoto(5);
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(1), folder_ + "/location_photo_3.jpg");
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(2), ""); // never written
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(3), ""); // no key
    // The index is already loaded and is not read again, so the empty name below shows that the
    // file's existence is checked on each request.
    fs::remove(folder_ + "/location_photo_3.jpg");
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(1), "");
    // The key is given as a pattern, and the index fills it in: this asks for photo_wait_1, which
    // holds 5.
    EXPECT_EQ(PictureLocalHandle::getPhotoName("photo_wait_%d", 1), folder_ + "/location_photo_5.jpg");
}

TEST_F(PictureLocalHandleTest, ACorruptIndexIsKeptAsideAndThePhotosPresentAreListedAgain) {
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>photo_wait_1</key><string>3";
    // Eleven pictures written oldest first as 5, 1, 2, ... (photo 5 is the one a new photo would
    // replace); other files in the folder are not photos.
    const int byAge[] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    // Files written in quick succession could carry equal times. Setting them one minute apart,
    // starting an hour ago, makes the order by age certain.
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    int minute = 0;
    for (int n : byAge) {
        writePhoto(n);
        fs::last_write_time(PictureLocalHandle::getPhotoNameWithAbleIdx(n), start + std::chrono::minutes(minute++));
    }
    // Number 12 is outside the range. This file is also the newest, so if it were counted it would
    // take the last wait slot.
    std::ofstream(folder_ + "/location_photo_12.jpg") << "not ours";
    std::ofstream(indexPath()) << damaged;
    testsupport::LogCapture log;

    // This first access finds the damage and rebuilds. By age the photos are 5, 1, 2, 3, 4, 6 to
    // 11: the newest six fill the wait slots, the four before them fill frames 1 to 4, and the
    // oldest, 5, finds no place.
    EXPECT_EQ(waitArea(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(frame), PictureLocalHandle::getPhotoNameWithAbleIdx(frame));
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_TRUE(log.contains("listed 10 photo(s)"));
    std::string aside;
    for (const std::string& name : filesInFolder()) {
        // The name set aside has a varying ending, so it is found by its prefix; rfind with
        // position 0 matches only at the start.
        if (name.rfind("photosLocation.plist.corrupt-", 0) == 0) aside = name;
        EXPECT_EQ(name.find("location_photo_3.jpg."), std::string::npos) << "no picture is moved aside: " << name;
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(contentOf(folder_ + "/" + aside), damaged);
    EXPECT_EQ(contentOf(PictureLocalHandle::getPhotoNameWithAbleIdx(3)), "jpeg 3");

    // The rebuilt index is written at once, and the next photo takes the oldest's number.
    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 5);
}

TEST_F(PictureLocalHandleTest, ACorruptIndexWithFewPhotosPutsThemAllInTheWaitArea) {
    writePhoto(4);
    writePhoto(2);
    // Photo 4 is made the older one, so the expected order 4, 2 proves sorting by time and not by
    // number. Two photos fit in the wait slots, so the frames stay empty.
    fs::last_write_time(PictureLocalHandle::getPhotoNameWithAbleIdx(4), fs::file_time_type::clock::now() - std::chrono::hours(2));
    std::ofstream(indexPath()) << "not a property list";
    EXPECT_EQ(waitArea(), (std::vector<int>{4, 2, 0, 0, 0, 0}));
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(1), "");
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 1);
}

TEST_F(PictureLocalHandleTest, PhotosWithoutAnIndexAreListedAgainAndTheIndexIsWritten) {
    writePhoto(3);
    writePhoto(1);
    fs::last_write_time(PictureLocalHandle::getPhotoNameWithAbleIdx(3), fs::file_time_type::clock::now() - std::chrono::hours(1));
    testsupport::LogCapture log;
    EXPECT_EQ(waitArea(), (std::vector<int>{3, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(log.contains("missing but photos are in the folder"));
    // Merely reading the wait area wrote the rebuilt index; nothing was added by the test.
    EXPECT_EQ(engine::stringForKey(indexOnDisk(), "photo_wait_1"), "3");
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 2);
}

TEST_F(PictureLocalHandleTest, APhotoSavedBeforeItsIndexWasReadIsListedOnce) {
    writePhoto(1); // the picture is written first; the index is read only when it is added
    // Adding loads the index first, and with no index that load already lists photo 1 from the
    // folder. The add must then not give the same number a second slot.
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(1));
    EXPECT_EQ(waitArea(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

TEST_F(PictureLocalHandleTest, AFreshFolderWritesNoIndexUntilAPhotoIsSaved) {
    // This goes through the same path as a missing index with photos, but with nothing to list no
    // file may appear.
    EXPECT_EQ(waitArea(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(fs::exists(indexPath()));
}

TEST_F(PictureLocalHandleTest, ValuesThatAreNotPhotoNumbersCountAsEmptyAndNameNoFile) {
    const char* bogus[] = {"../../settings.xml", "/etc/passwd", "12", "-1", "3abc", "1e1", " 4", "", "99999999999"};
    engine::ValueMap index;
    int slot = 1;
    for (const char* value : bogus) {
        // The first six values go to wait slots 1 to 6 and the last three to frames 1 to 3; the
        // seventh, for example, lands in photo_frame_1.
        index[slot <= 6 ? "photo_wait_" + std::to_string(slot) : "photo_frame_" + std::to_string(slot - 6)] = value;
        ++slot;
    }
    ASSERT_EQ(slot, 10);
    index["photo_frame_4"] = engine::Value(7); // a number written as an integer is still a number
    writeIndex(index);
    // With this file present, "12" can be turned down only for its range and not because its
    // picture is missing.
    std::ofstream(folder_ + "/location_photo_12.jpg") << "not ours";
    writePhoto(7);
    testsupport::LogCapture log;

    for (int s = 1; s <= 6; ++s) EXPECT_EQ(PictureLocalHandle::getPhotoNameWithWaitIdx(s), "") << s;
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(f), "") << f;
    EXPECT_EQ(PictureLocalHandle::getPhotoNameWithFrameIdx(4), folder_ + "/location_photo_7.jpg");
    // Nine bogus values less the empty one make eight. The name requests above must add no further
    // lines, so the report belongs to loading and not to each lookup.
    EXPECT_EQ(log.lines().size(), 8u); // every unusable entry but the empty text is named once
    EXPECT_TRUE(log.contains("photo_wait_1"));

    // The wall treats them as empty slots: a new picture takes number 1 and the first slot.
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 1);
    EXPECT_TRUE(PictureLocalHandle::addWaitIdx(1));
    EXPECT_EQ(waitArea(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    // Moving a bogus frame into the wait area writes "0", not the bogus text.
    EXPECT_TRUE(PictureLocalHandle::switchWaitToFrame(1, 1));
    // photo_frame_1 held " 4", which counts as empty, so the swap leaves "0" in the slot.
    EXPECT_EQ(engine::stringForKey(indexOnDisk(), "photo_wait_1"), "0");
    EXPECT_EQ(engine::stringForKey(indexOnDisk(), "photo_frame_1"), "1");
}

// A file-size limit makes the index write fail half-way, as a full disk would.
TEST_F(PictureLocalHandleTest, AFailedIndexWriteKeepsThePreviousFileAndIsReported) {
    writePhoto(1);
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(1));
    std::string before = contentOf(indexPath());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the code can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays, so the saved value can be put back
    // without special rights.
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool written = true;
    {
        testsupport::LogCapture log;
        written = PictureLocalHandle::addWaitIdx(2);
        // The limit and the handler are restored before any check runs, so that later writes,
        // including the switch below, are not cut off.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_TRUE(log.contains("could not save the photo index"));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(indexPath()), before);
    // The exact list also proves that the failed write left no partial or temporary file beside
    // the index.
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"location_photo_1.jpg", "photosLocation.plist"}));

    // The change is undone in memory: the wall shows what the next start shows.
    EXPECT_EQ(waitArea(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    // An ordinary save succeeds after the failed one, so the failure doesn't block later writes.
    ASSERT_TRUE(PictureLocalHandle::switchWaitToFrame(1, 1));
    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(engine::stringForKey(PictureLocalHandle::sharePhotosLocationDic(), "photo_frame_1"), "1");
}

// A photo whose save ended before the index named it (a crash, a full disk) is on the wall again
// at the next start; one that left the index (the oldest of seven) stays off it.
TEST_F(PictureLocalHandleTest, APhotoWrittenAfterTheIndexIsListedAgainAtStart) {
    for (int n = 1; n <= 6; ++n) {
        writePhoto(n);
        ASSERT_TRUE(PictureLocalHandle::addWaitIdx(n));
    }
    writePhoto(7);
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(7)); // photo 1 leaves the index, its file stays
    // The photo is recognised by being newer than the index. The pause keeps the two file times
    // apart even where they are stored coarsely.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writePhoto(8); // saved, and then the game ended before the index was written
    restart();
    // Before the restart the index held 2 to 7. Photo 8 joins as the newest and pushes out 2,
    // while photo 1, older than the index, is not brought back.
    EXPECT_EQ(waitArea(), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(engine::stringForKey(indexOnDisk(), "photo_wait_6"), "8");
    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{3, 4, 5, 6, 7, 8})) << "listed once, not again at every start";
}

// Something that is not a picture at the next photo's name (a folder) does not stop saving:
// the next free number is taken.
TEST_F(PictureLocalHandleTest, AFolderAtTheNextPhotosNameTakesTheNextFreeNumber) {
    fs::create_directory(PictureLocalHandle::getPhotoNameWithAbleIdx(1));
    fs::create_directory(PictureLocalHandle::getPhotoNameWithAbleIdx(3));
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 2);
    writePhoto(2);
    ASSERT_TRUE(PictureLocalHandle::addWaitIdx(2));
    // 1 and 3 are blocked by folders and 2 is now in the index, so 4 is next.
    EXPECT_EQ(PictureLocalHandle::getPhotoWaitAbleIdx(), 4);
    EXPECT_TRUE(fs::is_directory(PictureLocalHandle::getPhotoNameWithAbleIdx(1)));
}

// An index that cannot be read (no permission, an I/O error) is not damage: it is not set aside
// or written over; the wall shows the photos in the folder, and a save fails rather than replace it.
TEST_F(PictureLocalHandleTest, AnIndexThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
    for (int n = 1; n <= 2; ++n) {
        writePhoto(n);
        ASSERT_TRUE(PictureLocalHandle::addWaitIdx(n));
    }
    // Puts photo 1 in frame 2, an arrangement that exists only in the index and can't be worked
    // out from the folder.
    ASSERT_TRUE(PictureLocalHandle::switchWaitToFrame(1, 2));
    const std::string before = contentOf(indexPath());
    engine::FileFaults::failReads("/photosLocation.plist", EIO);
    // The index is still in memory, so the read fault takes effect only once that copy is dropped.
    restart();
    EXPECT_EQ(waitArea(), (std::vector<int>{1, 2, 0, 0, 0, 0})); // both photos still on the wall
    writePhoto(3);
    // Saving now would replace the real index with the list made from the folder, and photo 1
    // would lose its frame.
    EXPECT_FALSE(PictureLocalHandle::addWaitIdx(3));
    engine::FileFaults::clear();
    EXPECT_EQ(contentOf(indexPath()), before);
    for (const std::string& name : filesInFolder()) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    restart();
    EXPECT_EQ(engine::stringForKey(PictureLocalHandle::sharePhotosLocationDic(), "photo_frame_2"), "1");
}

} // namespace
