// Folder paths, deletion and copy inside the game's folders, folder listing, file names and dates.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/bridge/QVUtils.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using game::QVUtils;
namespace fs = std::filesystem;

namespace {

// The tests work on two neighbouring areas: dataDir(), which belongs to the game, and outside,
// which does not. The host's temporary folder sits within outside, so whatever the game may do
// there must come from the host's answer and not from the path lying under dataDir().
class QVUtilsFilesTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        QVUtils::setHostBridge(&host);
        // dataDir() ends in a slash, so the first parent_path() merely strips it and the second
        // climbs: "/x/data/" gives "/x/data", then "/x", and the result is "/x/outside/". Paths
        // such as dataDir() + "../outside/keep.txt" rely on this placing.
        outside = fs::path(dataDir()).parent_path().parent_path().string() + "/outside/";
        fs::create_directories(outside);
        host.answers[40] = outside + "tmp/"; // the host's temporary folder
        fs::create_directories(outside + "tmp");
    }
    // Replaces what the file held. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next line reads it.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // A file that cannot be opened reads as an empty string, so presence has to be checked apart
    // with fs::exists.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    gametest::RecordingHost host;
    std::string outside; // beside the writable folder, not owned by the game (but for tmp/)
};

TEST(QVUtilsFileNames, Table) {
    EXPECT_EQ(QVUtils::getFilePath("photos/12.png"), "photos/");
    EXPECT_EQ(QVUtils::getFilePath("12.png"), "");
    EXPECT_EQ(QVUtils::getFileName("a/b/12.png"), "12.png");
    EXPECT_EQ(QVUtils::getFileName("12.png"), "12.png");
    // The number is what stands between the last slash and the dot, and both marks are needed:
    // "12.png" has no slash and "photos/12" no dot, so both give -1.
    EXPECT_EQ(QVUtils::getFileNameNo("photos/12.png"), 12);
    EXPECT_EQ(QVUtils::getFileNameNo("12.png"), -1);
    EXPECT_EQ(QVUtils::getFileNameNo("photos/12"), -1);

    struct Case {
        const char* name;
        const char* result;
    };
    // The text between separator and dot is replaced, or added when there is none. The underscore
    // in "dir_1/" belongs to the folder and does not count, and a name without a dot comes back
    // unchanged.
    for (const Case& c : {Case{"pic_3.png", "pic_7.png"}, Case{"pic.png", "pic_7.png"},
                          Case{"dir_1/pic.png", "dir_1/pic_7.png"}, Case{"pic_3", "pic_3"}})
        EXPECT_EQ(QVUtils::addFileSuffix(c.name, "_", 7), c.result) << c.name;
    EXPECT_EQ(QVUtils::removeFileSuffix("a.b_c", "_"), "a.b"); // "." before the separator: to the end
    EXPECT_EQ(QVUtils::addFileSuffix("pic-2.png", "-", "big"), "pic-big.png");

    // The last number is the digit width and applies to both counters: 3 and 7 at width 2 become
    // 03 and 07.
    EXPECT_EQ(QVUtils::createFileNameSuffix("tile_", 3, 7, 2), "tile_03-07.png");
    EXPECT_EQ(QVUtils::createFileName("p", 5, 3), "p005.png");
    EXPECT_EQ(QVUtils::createFileName("p", 5, 1, ".jpg"), "p5.jpg");
    // Three names counting up from 9 at width 2: f09, f10, f11. The array carries no length, so
    // the caller must remember the count and hand the same one to deleteFileList.
    char** list = QVUtils::createFileList("f", 3, 9, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "f09.png");
    EXPECT_STREQ(list[2], "f11.png");
    QVUtils::deleteFileList(list, 3);
    // The prefix alone is longer than the limit, so the number and the extension fall off the end.
    // Long prefixes therefore give names that no longer differ from each other.
    char** longNames = QVUtils::createFileList(std::string(150, 'x').c_str(), 1, 0, 1);
    EXPECT_EQ(std::strlen(longNames[0]), 99u); // held at 99 characters
    QVUtils::deleteFileList(longNames, 1);
}

TEST(QVUtilsDates, Formats) {
    std::string full = QVUtils::getSystemYMDHMS();
    std::string day = QVUtils::getSystemYMD();
    ASSERT_EQ(full.size(), 14u);
    ASSERT_EQ(day.size(), 8u);
    EXPECT_EQ(full.find_first_not_of("0123456789"), std::string::npos);
    // Just the year is compared, so midnight passing between the two calls does not matter except
    // at the turn of the year.
    EXPECT_EQ(full.substr(0, 4), day.substr(0, 4));
}

TEST_F(QVUtilsFilesTest, WritableSubFoldersAreMadeAndKeptInside) {
    EXPECT_EQ(QVUtils::getWritableFolderPath(), dataDir());
    std::string photos = QVUtils::getWritableFolderPath("photos/");
    // The returned path keeps the form of the argument: "photos/" comes back with its slash, "a/b"
    // below without one. A caller that appends a file name has to supply the slash itself in the
    // second case. Folders on the way are created as well.
    EXPECT_EQ(photos, dataDir() + "photos/");
    EXPECT_TRUE(fs::is_directory(photos));
    EXPECT_EQ(QVUtils::getCachesFolderPath("a/b"), dataDir() + "a/b");
    EXPECT_TRUE(fs::is_directory(dataDir() + "a/b"));

    // Climbing at the start, an absolute path, climbing from the middle ("a/../../x" ends one
    // level above) and a backslash are all refused. The answer is then the writable folder itself
    // and not an empty string, so the caller still gets a usable path.
    for (const char* bad : {"../escape", "/etc", "a/../../x", "a\\b"}) {
        EXPECT_EQ(QVUtils::getWritableFolderPath(bad), dataDir()) << bad;
    }
    // This is where "../escape" would have ended up.
    EXPECT_FALSE(fs::exists(fs::path(dataDir()).parent_path().parent_path() / "escape"));
    EXPECT_TRUE(logged("refused the folder"));
}

TEST_F(QVUtilsFilesTest, DeleteAndCopyStayInTheGameFolders) {
    write(dataDir() + "a.txt", "hello");
    write(outside + "keep.txt", "mine");
    EXPECT_TRUE(QVUtils::fileExists((dataDir() + "a.txt").c_str()));

    // Copy: into the writable and the temporary folder; never out, never onto itself.
    EXPECT_TRUE(QVUtils::copyFile((dataDir() + "a.txt").c_str(), (dataDir() + "b.txt").c_str()));
    EXPECT_EQ(read(dataDir() + "b.txt"), "hello");
    // The temporary folder is open to the game's own screenshot names, which is why the target is
    // called screenshot.png.
    EXPECT_TRUE(QVUtils::copyFile((dataDir() + "a.txt").c_str(), (outside + "tmp/screenshot.png").c_str()));
    EXPECT_EQ(read(outside + "tmp/screenshot.png"), "hello");
    EXPECT_FALSE(QVUtils::copyFile((dataDir() + "a.txt").c_str(), (outside + "keep.txt").c_str()));
    // Same target as the line before, spelt through dataDir(). The path has to be resolved before
    // it is compared with the allowed folders.
    EXPECT_FALSE(QVUtils::copyFile((dataDir() + "a.txt").c_str(), (dataDir() + "../outside/keep.txt").c_str()));
    EXPECT_EQ(read(outside + "keep.txt"), "mine");
    // Compared as text the two paths differ, though they name one file. Opening it for writing
    // would empty it before a byte was read.
    EXPECT_FALSE(QVUtils::copyFile((dataDir() + "a.txt").c_str(), (dataDir() + "./a.txt").c_str()));
    EXPECT_EQ(read(dataDir() + "a.txt"), "hello"); // not truncated by copying onto itself
    // A source that does not exist still counts as success and leaves an empty target. A caller
    // that cares must ask fileExists first.
    EXPECT_TRUE(QVUtils::copyFile((dataDir() + "missing").c_str(), (dataDir() + "empty.txt").c_str()));
    EXPECT_TRUE(fs::exists(dataDir() + "empty.txt"));
    EXPECT_EQ(fs::file_size(dataDir() + "empty.txt"), 0u);

    // Delete: the C library's result inside, refused outside (also through "..", a link).
    EXPECT_EQ(QVUtils::deleteFile((dataDir() + "b.txt").c_str()), 0);
    EXPECT_FALSE(fs::exists(dataDir() + "b.txt"));
    // The path is allowed but the file is already gone, so the failure comes from the C library
    // and not from the folder check.
    EXPECT_NE(QVUtils::deleteFile((dataDir() + "b.txt").c_str()), 0);
    EXPECT_EQ(QVUtils::deleteFile((dataDir() + "../outside/keep.txt").c_str()), -1);
    // The path through the link has no ".." and begins with dataDir(), yet leads outside. It is
    // refused because links are followed before the folders are compared.
    fs::create_directory_symlink(outside, dataDir() + "link");
    EXPECT_EQ(QVUtils::deleteFile((dataDir() + "link/keep.txt").c_str()), -1);
    // A bare name is relative to the working directory and so lies in none of the game's folders.
    EXPECT_EQ(QVUtils::deleteFile("keep.txt"), -1);
    EXPECT_TRUE(fs::exists(outside + "keep.txt"));
    EXPECT_TRUE(logged("refused to delete"));
}

// Being in a host folder is not enough to own a file, since other programs can keep files there
// too. The name must also be one that the game itself gives.
TEST_F(QVUtilsFilesTest, TheHostsFoldersCountOnlyWhenUsableAndOnlyForTheGamesOwnFiles) {
    const std::string album = outside + "album/";
    fs::create_directories(album);
    host.answers[5] = album;
    write(outside + "tmp/other.txt", "theirs");
    struct Case {
        std::string path;
        bool owned;
    };
    // In the temporary folder the two screenshot names count, directly inside it and not in a
    // sub-folder. In the album a name needs fourteen digits, with or without a prefix, and .jpg or
    // .png: "belvora_2026.jpg" has four digits and "notes.txt" none.
    const Case cases[] = {
        {outside + "tmp/screenshot.jpg", true},         {outside + "tmp/screenshot.png", true},
        {outside + "tmp/other.txt", false},             {outside + "tmp/sub/screenshot.png", false},
        {outside + "tmp/../keep.txt", false},           {album + "belvora_20260101120000.jpg", true},
        {album + "20260101120000.png", true},           {album + "belvora_2026.jpg", false},
        {album + "belvora_20260101120000.gif", false},  {album + "notes.txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QVUtils::isInOwnedFolder(c.path), c.owned) << c.path;
    EXPECT_EQ(QVUtils::deleteFile((outside + "tmp/other.txt").c_str()), -1);
    EXPECT_EQ(read(outside + "tmp/other.txt"), "theirs");

    // Answers that would widen what is the game's: relative, missing, the root, a file.
    write(outside + "a-file", "x");
    // "/tmp/../" is absolute and exists, but resolves to the root and must be refused like "/"
    // itself. The same answer is given for both folders, so both lookups face every case.
    for (const std::string& answer : {std::string("tmp/"), outside + "missing/", std::string("/"),
                                      std::string("/tmp/../"), outside + "a-file"}) {
        SCOPED_TRACE(answer);
        host.answers[40] = answer;
        host.answers[5] = answer;
        EXPECT_EQ(QVUtils::getTemporaryFolderPath(), "");
        EXPECT_EQ(QVUtils::getAlbumFolderPath(""), "");
        // This name was owned a moment ago. The right goes with the host's answer, which is asked
        // for or checked again and not remembered from before.
        EXPECT_FALSE(QVUtils::isInOwnedFolder(outside + "tmp/screenshot.png"));
        // With an empty or root folder taken as a valid prefix, this file at the top of the disk
        // would count as the game's.
        EXPECT_FALSE(QVUtils::isInOwnedFolder("/screenshot.png"));
    }
    EXPECT_TRUE(logged("is not an absolute, existing folder"));
}

TEST_F(QVUtilsFilesTest, PrivateFoldersAreReadDirectly) {
    const std::string folder = dataDir() + "pics";
    // A folder named like a picture: the ending matches, but it is not a file and must stay out of
    // the list.
    fs::create_directories(folder + "/c.png");
    for (const char* name : {"a.png", "b.jpg", ".hidden.png", "d.png"}) write(folder + "/" + name, "x");
    std::vector<std::string> list{"z"};
    QVUtils::getFolderFiles(folder.c_str(), list, ".png", 1);
    // Mode 1 sorts everything in the list, including what the caller had in it: "z" came first and
    // now stands last, because "/" sorts before it. The hidden file is left out.
    EXPECT_EQ(list, (std::vector<std::string>{folder + "/a.png", folder + "/d.png", "z"}));
    QVUtils::getFolderFiles(folder.c_str(), list, ".jpg", 2); // reverses the whole list
    // The new file is appended, giving a, d, z, b, and the whole is then turned round to b, z, d,
    // a. It is a reversal and not a descending sort, which would have put "z" first.
    EXPECT_EQ(list, (std::vector<std::string>{folder + "/b.jpg", "z", folder + "/d.png", folder + "/a.png"}));
    // A folder of the game's own is read straight from disk, without a request to the host.
    EXPECT_TRUE(host.requests.empty());

    std::vector<std::string> none;
    QVUtils::getFolderFiles((dataDir() + "missing").c_str(), none, ".png", 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(QVUtilsFilesTest, OtherFoldersAreListedByTheHostWithoutEscapingNames) {
    // The host answers with names joined by bars. Of these, the two with a slash could lead to
    // another folder, one is empty, and the last has neither the ending nor a closing bar, which
    // leaves 1.png and 3.png.
    host.answers[28] = "1.png|../../secret.png|sub/2.png||3.png|trailing";
    std::vector<std::string> list;
    QVUtils::getFolderFiles("/sdcard/Pictures", list, ".png", 0);
    EXPECT_EQ(host.lastAction(), 28);
    // Folder and ending travel as one string with a bar between them.
    EXPECT_EQ(host.lastArgs(), "/sdcard/Pictures|.png");
    EXPECT_EQ(list, (std::vector<std::string>{"/sdcard/Pictures/1.png", "/sdcard/Pictures/3.png"}));
    EXPECT_TRUE(logged("skipped the listed name '../../secret.png'"));

    host.answers[28] = "";
    std::vector<std::string> empty;
    QVUtils::getFolderFiles("/sdcard/Pictures", empty, ".png", 1);
    EXPECT_TRUE(empty.empty());

    host.requests.clear();
    // The folder is checked before anything is sent, so a path with ".." in it never reaches the
    // host.
    QVUtils::getFolderFiles("/data/data/../../etc", empty, "", 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(host.requests.empty());
}

} // namespace
