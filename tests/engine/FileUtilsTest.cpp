/*
 * Checks the engine's file finder against real files in a temporary folder. The fixture points the
 * shared FileUtils instance at a fresh root before each of its tests and puts the earlier root and
 * search paths back afterwards, since the instance outlives the test. A test writes files with
 * put(), sets search paths, then compares lookups, reads and listings with the full paths put()
 * returned. Refusals are checked twice where it matters: by the empty result and by the log line a
 * LogCapture collected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Diverts log lines into a vector for as long as the object lives. The sink holds `this`, so the
// object must stay where it was built. Declare it after the preparation, so that only lines from
// the calls under test are counted.
struct LogCapture {
    // setLogSink hands back the sink it replaces, which the destructor reinstalls.
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

// An asset root with the game's folder layout; restores the file finder afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable string and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "files-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        // Both values must be read before the root is replaced, or TearDown would restore the
        // temporary folder.
        savedRoot_ = files().assetRoot();
        savedPaths_ = files().searchPaths();
        files().setAssetRoot(root_);
    }
    void TearDown() override {
        files().setAssetRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
        fs::remove_all(root_);
    }
    static FileUtils& files() { return FileUtils::instance(); }
    // Writes a file below the root, making its parent folders, and returns its full path for
    // comparison with lookups.
    std::string put(const std::string& relative, const std::string& content = "x") {
        fs::path path = fs::path(root_) / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the path is returned.
        std::ofstream(path) << content;
        return path.string();
    }

    std::string root_, savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderWithTheRootLast) {
    std::string early = put("image/home_title.png", "early");
    put("zh-cn/home_title.png", "late");
    std::string onlyLate = put("zh-cn/home_title_cn.png");
    std::string atRoot = put("sound/click.mp3");
    std::string absolute = put("elsewhere/extra.plist");
    // Mixes the accepted forms: with and without a closing slash, relative to the root and
    // absolute. "sound" is left out, so the click file can only be found through the root itself.
    files().setSearchPaths({"image", "datalist/", root_ + "/elsewhere", "zh-cn/"});

    EXPECT_EQ(files().fullPathForFilename("home_title.png"), early);
    EXPECT_EQ(files().fullPathForFilename("home_title_cn.png"), onlyLate);
    EXPECT_EQ(files().fullPathForFilename("extra.plist"), absolute);
    EXPECT_EQ(files().fullPathForFilename("sound/click.mp3"), atRoot);
    EXPECT_EQ(files().fullPathForFilename(atRoot), atRoot);
    EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files().fullPathForFilename(root_ + "/missing.png"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_EQ(files().fullPathForFilename("image"), ""); // folders are not files

    // Without the Chinese entry the variant is not found.
    files().setSearchPaths({"image", "datalist", "fonts", "particles"});
    // This name was found under the earlier paths and the file still exists, so the empty result
    // also shows that setting search paths drops remembered lookups.
    EXPECT_EQ(files().fullPathForFilename("home_title_cn.png"), "");
    EXPECT_TRUE(files().isFileExist("home_title.png"));
    EXPECT_FALSE(files().isFileExist("home_title_cn.png"));
}

TEST_F(FileUtilsTest, LookupsAreCachedUntilPurged) {
    files().setSearchPaths({"image", "zh-cn"});
    std::string late = put("zh-cn/a.png");
    EXPECT_EQ(files().fullPathForFilename("a.png"), late);
    std::string early = put("image/a.png");
    // The image folder comes first and now has the file, yet the remembered answer still wins.
    EXPECT_EQ(files().fullPathForFilename("a.png"), late);
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathForFilename("a.png"), early);
    // A miss is not cached: a file that appears later is found.
    EXPECT_EQ(files().fullPathForFilename("b.png"), "");
    std::string b = put("image/b.png");
    EXPECT_EQ(files().fullPathForFilename("b.png"), b);
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsMissingOnes) {
    files().setSearchPaths({"datalist"});
    // The length is given because a plain literal would end at the zero byte; all four bytes, 0xff
    // included, must survive the read.
    std::string bytes("a\0b\xff", 4);
    put("datalist/blob.bin", bytes);
    auto data = files().readData("blob.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
    EXPECT_EQ(files().readText("blob.bin"), bytes);
    put("datalist/empty.txt", "");
    // An empty file gives a present but empty string; a missing optional would not compare equal
    // here.
    EXPECT_EQ(files().readText("empty.txt"), std::string());
    put("datalist/lvlTip.plist", "<plist><dict><key>tip</key><string>hi</string></dict></plist>");
    EXPECT_EQ(engine::PropertyList::readDictionary("lvlTip.plist")["tip"].asString(), "hi"); // bare names resolve

    LogCapture log;
    EXPECT_FALSE(files().readData("nothing.bin").has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("nothing.bin"), std::string::npos);
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsInASlash) {
    std::string folder = root_ + "/data/nested";
    files().setWritablePath(folder);
    EXPECT_EQ(files().writablePath(), folder + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(folder);
    // Asking for the path is what makes the folder again, so this call must come before the next
    // check.
    EXPECT_EQ(files().writablePath(), folder + "/");
    EXPECT_TRUE(fs::is_directory(folder)); // made again when it went missing
}

TEST_F(FileUtilsTest, ARelativeWritableFolderIsKeptAbsolute) {
    // Saved files are named by full path; a relative folder would send them to the asset lookup.
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    files().setWritablePath("data/./saved");
    // The working folder changes back before the path is read, so the result must have been fixed
    // when it was set.
    fs::current_path(before);
    EXPECT_EQ(files().writablePath(), fs::path(root_ + "/data/saved").lexically_normal().string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ + "/data/saved"));
}

TEST_F(FileUtilsTest, RemoveRenameAndList) {
    std::string a = put("w/b.png"), b = put("w/.hidden.png");
    put("w/a.jpg");
    // A folder named like a picture must not show up in the listing.
    fs::create_directories(root_ + "/w/c.png");
    // Names come sorted, hidden ones included: '.' sorts before the letters.
    EXPECT_EQ(files().listFiles(root_ + "/w"), (std::vector<std::string>{".hidden.png", "a.jpg", "b.png"}));
    EXPECT_TRUE(files().listFiles(root_ + "/none").empty());

    EXPECT_TRUE(files().renameFile(a, root_ + "/w/d.png"));
    EXPECT_TRUE(files().removeFile(b));
    EXPECT_EQ(files().listFiles(root_ + "/w/"), (std::vector<std::string>{"a.jpg", "d.png"}));
    LogCapture log;
    EXPECT_FALSE(files().removeFile(b));
    EXPECT_FALSE(files().renameFile(b, a));
    // One line for each of the two failed calls; the capture began after the successful ones.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(FileUtils, PlainFileNamesCannotLeaveTheirFolder) {
    for (const char* good : {"location_photo_1.jpg", "check3.plist", ".hidden", "a b.png", "公主.png"}) {
        EXPECT_TRUE(FileUtils::isPlainFileName(good)) << good;
    }
    // Held as std::string so that the last name keeps its zero byte. "x.." is refused although it
    // has no separator.
    const std::string bad[] = {"", ".", "..", "../settings.xml", "a/b.png", "/etc/passwd", "photos/", "..\\x",
                               "x..", std::string("a\0b", 3)};
    for (const std::string& name : bad) {
        EXPECT_FALSE(FileUtils::isPlainFileName(name)) << name;
    }
}

// A reader that looks up a name and then reads what it found (the particle files do) must get
// the same file as one that opens the found path itself (the pictures do), however the asset
// folder was given and wherever the process stands now.
TEST_F(FileUtilsTest, ARelativeAssetFolderGivesAbsolutePathsThatEveryReaderFindsAgain) {
    const std::string tip = put("particles/playTip.plist", "tip");
    const fs::path saved = fs::current_path();
    fs::current_path(fs::path(root_).parent_path());
    // Only the folder's own name is given, which resolves from its parent, the working folder at
    // this moment.
    files().setAssetRoot(fs::path(root_).filename().string());
    files().setSearchPaths({"image", "particles"});
    const std::string found = files().fullPathForFilename("playTip.plist");
    fs::current_path(fs::path(root_) / "particles"); // another working folder from here on
    LogCapture log;
    EXPECT_EQ(found, tip);
    EXPECT_EQ(files().fullPathForFilename(found), tip);
    EXPECT_EQ(files().readText(found).value_or(""), "tip");
    EXPECT_EQ(files().readText("playTip.plist").value_or(""), "tip");
    EXPECT_EQ(files().assetRoot(), root_ + "/");
    // Leaves the temporary folder before TearDown deletes it.
    fs::current_path(saved);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(FileUtilsTest, ResourceNamesCannotClimbOutOfTheAssetFolders) {
    put("image/home_title.png");
    // Lands beside the root, where TearDown does not reach, so the test removes it itself. The
    // root's random name keeps it unique.
    put("../outside-" + fs::path(root_).filename().string() + ".txt");
    files().setSearchPaths({"image"});
    LogCapture log;
    // The second name would end at an existing asset and is refused all the same: a ".." part is
    // enough, wherever the path leads.
    for (const std::string& name : {"../outside-" + fs::path(root_).filename().string() + ".txt",
                                    std::string("image/../image/home_title.png"), std::string("..")}) {
        EXPECT_EQ(files().fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files().isFileExist(name)) << name;
        EXPECT_FALSE(files().readData(name)) << name;
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.front().find("cannot climb out"), std::string::npos) << log.lines.front();
    fs::remove(fs::path(root_).parent_path() / ("outside-" + fs::path(root_).filename().string() + ".txt"));
}

TEST_F(FileUtilsTest, ReadsDoNotFollowLinksOutOfTheDataFolder) {
    // The fixture restores only the root and the search paths, so the writable path is kept here.
    const std::string savedWritable = files().writablePath();
    const std::string data = root_ + "/data";
    files().setWritablePath(data);
    const std::string secret = put("secret.txt", "not the game's");
    std::ofstream(data + "/location_photo_2.jpg") << "photo";
    fs::create_symlink(secret, data + "/location_photo_1.jpg");
    fs::create_symlink(data + "/location_photo_2.jpg", data + "/location_photo_3.jpg"); // stays inside
    // Here the link is a folder in the middle of the path, not the file itself.
    fs::create_directory_symlink(root_, data + "/up");
    LogCapture log;
    EXPECT_FALSE(files().isFileExist(data + "/location_photo_1.jpg"));
    EXPECT_FALSE(files().readData(data + "/location_photo_1.jpg"));
    EXPECT_FALSE(files().readText(data + "/up/secret.txt"));
    EXPECT_EQ(files().readText(data + "/location_photo_3.jpg").value_or(""), "photo");
    EXPECT_EQ(files().readText(secret).value_or(""), "not the game's"); // named directly, not through the data folder
    // Comes before the ASSERT, which would leave the function on failure and skip it.
    files().setWritablePath(savedWritable);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.front().find("a link leads out of the data folder"), std::string::npos) << log.lines.front();
}

// What a data file names as an asset stays in the asset folders: not a full path, and not a
// picture in the folder that is a link to a file elsewhere. Links inside the folder still work.
TEST_F(FileUtilsTest, AssetNamesCannotReachFilesOutsideTheAssetFolders) {
    const std::string outside = root_ + "-outside.png";
    std::ofstream(outside) << "not an asset";
    put("image/inside.png", "asset");
    files().setSearchPaths({"image"});
    fs::create_symlink(outside, root_ + "/image/spark.png");
    fs::create_symlink(root_ + "/image/inside.png", root_ + "/image/alias.png");
    LogCapture log;
    // fullPathForFilename accepts an existing full path; the asset lookup refuses one.
    EXPECT_EQ(files().fullPathForAssetName(outside), "");
    EXPECT_EQ(files().fullPathForAssetName("spark.png"), "");
    EXPECT_FALSE(files().readData("spark.png"));
    // Compares content, not paths, so it holds whether the lookup returns the link or its target.
    EXPECT_EQ(files().readText(files().fullPathForAssetName("alias.png")).value_or(""), "asset");
    EXPECT_EQ(files().readText(files().fullPathForAssetName("inside.png")).value_or(""), "asset");
    fs::remove(outside);
    bool saidWhy = false;
    // Looks through every line, so it does not matter which refused call logged the reason.
    for (const std::string& line : log.lines) saidWhy = saidWhy || line.find("a link leads out of the asset folder") != std::string::npos;
    EXPECT_TRUE(saidWhy);
}

} // namespace
