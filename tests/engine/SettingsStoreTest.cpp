#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// Collects log lines for as long as it lives. The installed sink points back at this object, so it
// must stay where it was created and not be copied. The destructor puts the earlier sink back.
struct LogCapture {
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    bool mentions(const std::string& piece) const {
        for (const std::string& line : lines) {
            if (line.find(piece) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

// Each test gets its own writable folder; `restart()` is what a new launch of the game sees.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        engine::FileUtils::instance().setWritablePath(folder_);
        restart();
    }
    void TearDown() override {
        engine::FileFaults::clear();
        fs::remove_all(folder_);
    }
    std::string contentOf(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
    // A used game's settings, as the game writes them.
    static engine::ValueMap usedGame() {
        engine::ValueMap values;
        for (int level = 0; level < 5; ++level) values["LevelOption_" + std::to_string(level) + "_starCount"] = engine::Value(3 - level % 3);
        for (int level = 0; level < 6; ++level) values["LevelOption_" + std::to_string(level) + "_isEnabled"] = engine::Value(true);
        values["isBGMusicMute"] = engine::Value(1);
        values["isEffectMute"] = engine::Value(0);
        values["LanguageType"] = engine::Value(1);
        return values;
    }
    static SettingsStore& store() { return SettingsStore::instance(); }
    static void restart() { store().reload(); }
    std::string settingsFile() const { return folder_ + "/settings.xml"; }
    void writeSettingsFile(const std::string& text) const { std::ofstream(settingsFile()) << text; }
    std::vector<std::string> corruptCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("settings.xml.corrupt-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    std::string folder_;
};

TEST_F(SettingsStoreTest, ValuesSurviveARestartWithTheirTypes) {
    EXPECT_FALSE(fs::exists(settingsFile())); // nothing is written before the first set
    EXPECT_EQ(store().getInteger("LanguageType", -1), -1);
    EXPECT_TRUE(store().setInteger("LevelOption_3_starCount", 2));
    EXPECT_TRUE(store().setBool("DirectHandle_isPlayedFreeMode", true));
    EXPECT_TRUE(store().setFloat("volume", 0.25f));
    EXPECT_TRUE(store().setDouble("precise", 0.1));
    // Non-ASCII letters and XML's special characters must come back unchanged.
    EXPECT_TRUE(store().setString("name", "公主 <&>"));
    EXPECT_TRUE(fs::exists(settingsFile())); // written at once, no flush needed

    restart();
    EXPECT_EQ(store().getInteger("LevelOption_3_starCount"), 2);
    EXPECT_TRUE(store().getBool("DirectHandle_isPlayedFreeMode"));
    EXPECT_FLOAT_EQ(store().getFloat("volume"), 0.25f);
    // Compared exactly: 0.1 has no finite binary form, so the file must hold enough digits to
    // restore the same double.
    EXPECT_EQ(store().getDouble("precise"), 0.1);
    EXPECT_EQ(store().getString("name"), "公主 <&>");
    // The stored type matters as well as the value: an integer must not come back as text or as a
    // flag.
    EXPECT_TRUE(store().getValue("LevelOption_3_starCount").isInteger());
    EXPECT_TRUE(store().getValue("DirectHandle_isPlayedFreeMode").isBool());

    // A removal must reach the file as well, or the key would return after the restart.
    EXPECT_TRUE(store().remove("name"));
    EXPECT_TRUE(store().setInteger("LevelOption_3_starCount", 3));
    restart();
    EXPECT_FALSE(store().hasKey("name"));
    EXPECT_EQ(store().getInteger("LevelOption_3_starCount"), 3);
}

TEST_F(SettingsStoreTest, ValuesStoredAsTextReadAsNumbersAndFlags) {
    // Mimics a file whose numbers and flags were saved as strings. Both "1" and "true" must read
    // as true, and the real integer 7 must read back as the text "7".
    writeSettingsFile(engine::PropertyList::formatDictionary({
        {"isBGMusicMute", engine::Value("1")},
        {"LanguageType", engine::Value("5")},
        {"_firstRun", engine::Value("true")},
        {"ratio", engine::Value("0.5")},
        {"count", engine::Value(7)},
    }));
    restart();
    EXPECT_EQ(store().getInteger("LanguageType", -1), 5);
    EXPECT_TRUE(store().getBool("isBGMusicMute"));
    EXPECT_TRUE(store().getBool("_firstRun"));
    EXPECT_FLOAT_EQ(store().getFloat("ratio"), 0.5f);
    EXPECT_EQ(store().getString("count"), "7");
    EXPECT_EQ(store().getInteger("missing", 42), 42);
}

TEST_F(SettingsStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string damaged[] = {
        "<plist><dict><key>LevelOption_0_starCount</key><integer>3</int", // cut off in its only value
        "<plist><array><integer>1</integer></array></plist>",            // wrong root
        "",                                                                   // empty
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        for (const std::string& old : corruptCopies()) fs::remove(folder_ + "/" + old);
        writeSettingsFile(text);
        LogCapture log;
        restart();
        EXPECT_FALSE(store().hasKey("LevelOption_0_starCount"));
        EXPECT_TRUE(log.mentions("kept it as"));

        std::vector<std::string> copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream in(folder_ + "/" + copies[0]);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), text); // the damaged bytes are not lost

        EXPECT_TRUE(store().setInteger("LevelOption_1_isEnabled", 1));
        restart();
        EXPECT_EQ(store().getInteger("LevelOption_1_isEnabled"), 1);
        fs::remove(settingsFile());
    }
}

TEST_F(SettingsStoreTest, OneUnreadableValueLosesOnlyItselfAndTheFileAsItWasIsKept) {
    // The middle number has 20 digits and is larger than a 64-bit integer can hold. Its neighbours
    // on both sides are valid, which shows that reading goes on after the bad entry.
    const std::string text =
        "<plist><dict><key>LevelOption_0_starCount</key><integer>3</integer>"
        "<key>LevelOption_1_starCount</key><integer>99999999999999999999</integer>"
        "<key>LevelOption_2_isEnabled</key><true/></dict></plist>";
    writeSettingsFile(text);
    LogCapture log;
    restart();
    EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 3);
    EXPECT_TRUE(store().getBool("LevelOption_2_isEnabled"));
    EXPECT_FALSE(store().hasKey("LevelOption_1_starCount"));
    // The log must name the lost key, not just say that something failed.
    EXPECT_TRUE(log.mentions("LevelOption_1_starCount"));
    std::vector<std::string> copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(folder_ + "/" + copies[0]);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), text);

    // The next save keeps what was read; a clean file is not copied again.
    EXPECT_TRUE(store().setInteger("LevelOption_1_starCount", 2));
    restart();
    EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 3);
    EXPECT_EQ(store().getInteger("LevelOption_1_starCount"), 2);
    // Still the one copy from the first load: the save wrote a readable file, so the second load
    // had no reason to set another aside.
    EXPECT_EQ(corruptCopies().size(), 1u);
}

TEST_F(SettingsStoreTest, LoadingRemovesOnlyStaleTemporariesOfTheSettingsFile) {
    EXPECT_TRUE(store().setInteger("LanguageType", 1));
    // A temporary's name ends in two numbers, the first being the id of the process that was
    // saving. It is stale once no such process runs.
    const std::string left[] = {"settings.xml.tmp-999999999-0", "settings.xml.tmp-1-7"}; // no such process / not ours
    // Near misses that must stay: a letter in place of the last number, no numbers at all, another
    // file's temporary, a copy set aside, and a name without the dot before "tmp".
    const std::string others[] = {"settings.xml.tmp-999999999-x", "settings.xml.tmp-", "other.xml.tmp-999999999-0",
                                  "settings.xml.corrupt-1", "settings.xmltmp-999999999-0"};
    for (const std::string& name : left) std::ofstream(folder_ + "/" + name) << "<plist><dict";
    for (const std::string& name : others) std::ofstream(folder_ + "/" + name) << "keep";
    restart();
    EXPECT_FALSE(fs::exists(folder_ + "/" + left[0]));
    // Process 1 is alive in any system, so its temporary counts as a save in flight.
    EXPECT_TRUE(fs::exists(folder_ + "/" + left[1]));
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder_ + "/" + name)) << name;
    // The real settings file sits beside the leftovers and must come through the clean-up
    // unharmed.
    EXPECT_EQ(store().getInteger("LanguageType"), 1);
}

TEST_F(SettingsStoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
    LogCapture log;
    writeSettingsFile("<broken");
    restart();
    // Both loads can fall within the same second, so a copy's name must not depend on the time in
    // seconds alone, or the second would overwrite the first.
    writeSettingsFile("<broken again");
    restart();
    EXPECT_EQ(corruptCopies().size(), 2u);
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheValueInMemoryAndIsRetried) {
    store().setInteger("before", 1);
    // Put a folder where the settings file goes: every write now fails.
    fs::remove(settingsFile());
    fs::create_directory(settingsFile());
    // Makes the folder non-empty, so it can be neither opened as a file nor replaced by renaming
    // one over it.
    std::ofstream(settingsFile() + "/blocker") << "x";
    LogCapture log;
    EXPECT_FALSE(store().setInteger("LevelOption_2_starCount", 3));
    EXPECT_TRUE(log.mentions("values stay in memory"));
    EXPECT_EQ(store().getInteger("LevelOption_2_starCount"), 3);
    // The obstacle is still there, so a retry has to report failure too.
    EXPECT_FALSE(store().flush());

    fs::remove_all(settingsFile());
    // No value is set in between: flush alone must write what the failed save left in memory.
    EXPECT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getInteger("LevelOption_2_starCount"), 3);
    // The file that held this value was deleted above, so it can only have come from memory. A
    // save therefore writes the whole set and not just the latest change.
    EXPECT_EQ(store().getInteger("before"), 1);
}

// A file cut short, wherever the cut falls, keeps every value whose element ends before it:
// stars, opened levels, sound switches and language.
TEST_F(SettingsStoreTest, AFileCutShortKeepsEveryValueBeforeTheCut) {
    const engine::ValueMap values = usedGame();
    const std::string text = engine::PropertyList::formatDictionary(values);
    for (std::size_t cut : {std::size_t(2), std::size_t(9), text.size() / 2, text.size() / 3, text.size() - 200}) {
        SCOPED_TRACE("cut by " + std::to_string(cut) + " bytes");
        for (const std::string& old : corruptCopies()) fs::remove(folder_ + "/" + old);
        const std::string shortened = text.substr(0, text.size() - cut);
        writeSettingsFile(shortened);
        // Checks the store against the values of the file that end before the cut; how many.
        const auto check = [&] {
            std::size_t whole = 0;
            for (const auto& [key, value] : values) {
                const std::size_t at = text.find("<key>" + key + "</key>");
                const std::size_t end = text.find('\n', text.find('\n', at) + 1); // the end of its value's line
                if (end <= shortened.size()) {
                    ++whole;
                    EXPECT_EQ(store().getInteger(key, -1), value.asInt()) << key;
                } else {
                    EXPECT_FALSE(store().hasKey(key)) << key;
                }
            }
            return whole;
        };
        restart();
        const std::size_t whole = check();
        if (cut <= 9) {
            EXPECT_EQ(whole, values.size()); // only the closing tags were lost
        }
        const std::vector<std::string> copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(contentOf(folder_ + "/" + copies[0]), shortened); // the damaged file as it was
        // The values kept are back in a whole file: the next start reads them without damage.
        restart();
        EXPECT_EQ(corruptCopies().size(), 1u);
        check();
        fs::remove(settingsFile());
    }
}

// A read error is not damage: the file is left exactly as it is, the game runs on defaults, and
// nothing writes over it until it can be read again; then what was set meanwhile joins it.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
    for (int error : {EACCES, EIO}) {
        SCOPED_TRACE(error);
        fs::remove(settingsFile());
        ASSERT_TRUE(engine::PropertyList::writeDictionary(settingsFile(), usedGame()));
        const std::string before = contentOf(settingsFile());
        engine::FileFaults::failReads("/settings.xml", error);
        LogCapture log;
        restart();
        EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 0);
        EXPECT_TRUE(log.mentions("cannot be read now"));
        EXPECT_FALSE(store().setInteger("LevelOption_5_starCount", 2));
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(contentOf(settingsFile()), before);
        EXPECT_TRUE(corruptCopies().empty());

        engine::FileFaults::clear();
        EXPECT_TRUE(store().setInteger("isEffectMute", 1));
        restart();
        EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 3);
        EXPECT_EQ(store().getInteger("LevelOption_5_starCount"), 2);
        EXPECT_EQ(store().getInteger("isEffectMute"), 1);
        EXPECT_EQ(store().getInteger("LanguageType"), 1);
    }
}

TEST_F(SettingsStoreTest, AFileFarLargerThanAnyTheGameWritesIsKeptAsideUnread) {
    engine::ValueMap huge = usedGame();
    huge["padding"] = engine::Value(std::string(SettingsStore::kMostBytes, 'x'));
    ASSERT_TRUE(engine::PropertyList::writeDictionary(settingsFile(), huge));
    const auto size = fs::file_size(settingsFile());
    LogCapture log;
    restart();
    EXPECT_FALSE(store().hasKey("LevelOption_0_starCount"));
    EXPECT_TRUE(log.mentions("far larger than any settings file"));
    const std::vector<std::string> copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::file_size(folder_ + "/" + copies[0]), size);
    EXPECT_TRUE(store().setInteger("LevelOption_0_starCount", 1));
    restart();
    EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 1);
}

// A full disk (or a folder turned read-only) at any step of a write: the file keeps its old
// content, no temporary is left, the value stays in memory, and the next change or flush (the
// game going to the background) writes it once there is room.
TEST_F(SettingsStoreTest, AWriteThatFailsAtAnyStepIsRetriedByTheNextChangeOrFlush) {
    using Step = engine::FileFaults::WriteStep;
    for (Step step : {Step::Create, Step::Write, Step::Flush, Step::Close, Step::Rename}) {
        for (int error : {ENOSPC, EROFS}) {
            SCOPED_TRACE(std::to_string(int(step)) + "/" + std::to_string(error));
            fs::remove(settingsFile());
            restart();
            ASSERT_TRUE(store().setInteger("LevelOption_0_starCount", 1));
            const std::string before = contentOf(settingsFile());
            engine::FileFaults::failWrites(step, error, "/settings.xml");
            EXPECT_FALSE(store().setInteger("LevelOption_1_starCount", 3));
            EXPECT_TRUE(store().hasUnsavedChanges());
            EXPECT_EQ(contentOf(settingsFile()), before);
            EXPECT_EQ(entryCount(), 1u) << "a temporary was left behind";
            engine::FileFaults::clear();
            if (step == Step::Create) EXPECT_TRUE(store().setInteger("isEffectMute", 1)); // the next change
            else EXPECT_TRUE(store().flush());                                            // going to the background
            restart();
            EXPECT_EQ(store().getInteger("LevelOption_1_starCount"), 3);
        }
    }
}

// A folder or a link where the settings file belongs: nothing outside the data folder is read
// or written through it, and what is in the way is not destroyed.
TEST_F(SettingsStoreTest, AFolderOrALinkAtTheSettingsFileIsNeitherFollowedNorDestroyed) {
    const std::string outside = folder_ + "-outside.xml";
    ASSERT_TRUE(engine::PropertyList::writeDictionary(outside, usedGame()));
    const std::string outsideBefore = contentOf(outside);
    fs::create_symlink(outside, settingsFile());
    restart();
    EXPECT_FALSE(store().hasKey("LevelOption_0_starCount")) << "read through a link out of the data folder";
    EXPECT_TRUE(store().setInteger("LevelOption_0_starCount", 1));
    EXPECT_EQ(contentOf(outside), outsideBefore);
    fs::remove(outside);

    fs::remove(settingsFile());
    fs::create_directory(settingsFile());
    std::ofstream(settingsFile() + "/keep") << "x";
    restart();
    EXPECT_FALSE(store().setInteger("LevelOption_0_starCount", 2));
    EXPECT_TRUE(fs::exists(settingsFile() + "/keep"));
    EXPECT_TRUE(corruptCopies().empty());
}

// Another running copy of the game holds the data folder: this one writes nothing there, so
// the stars the other copy saves are never undone. Once the other copy has closed, this one
// writes again, into the file as the other copy left it.
TEST_F(SettingsStoreTest, ASecondCopyOfTheGameWritesNothingIntoTheFolderTheFirstHolds) {
    ASSERT_TRUE(store().setInteger("LevelOption_0_starCount", 1));
    const std::string before = contentOf(settingsFile());
    engine::DataFolderLock::instance().release();
    const int other = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY); // the other copy's lock
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    LogCapture log;
    EXPECT_FALSE(store().setInteger("LevelOption_1_starCount", 2));
    EXPECT_TRUE(engine::DataFolderLock::instance().isHeldElsewhere());
    EXPECT_TRUE(log.mentions("another copy of the game"));
    EXPECT_EQ(contentOf(settingsFile()), before);

    engine::ValueMap saved = usedGame(); // what the other copy saves meanwhile, then it closes
    saved["LevelOption_0_starCount"] = engine::Value(3);
    std::ofstream(settingsFile(), std::ios::trunc) << engine::PropertyList::formatDictionary(saved);
    ::close(other);
    EXPECT_TRUE(store().setInteger("isEffectMute", 1));
    EXPECT_FALSE(engine::DataFolderLock::instance().isHeldElsewhere());
    restart();
    EXPECT_EQ(store().getInteger("LevelOption_0_starCount"), 3); // the other copy's, not written over
    EXPECT_EQ(store().getInteger("LevelOption_4_starCount"), 2);
    EXPECT_EQ(store().getInteger("LevelOption_1_starCount"), 2); // this copy's, kept meanwhile
    EXPECT_EQ(store().getInteger("isEffectMute"), 1);
}

TEST_F(SettingsStoreTest, ReloadFollowsANewWritableFolder) {
    store().setString("where", "first");
    std::string second = folder_ + "/second";
    engine::FileUtils::instance().setWritablePath(second);
    restart();
    // Values from the first folder must not leak into the second through memory.
    EXPECT_FALSE(store().hasKey("where"));
    store().setString("where", "second");
    EXPECT_EQ(store().filePath(), second + "/settings.xml");
    engine::FileUtils::instance().setWritablePath(folder_);
    restart();
    // The value set while the second folder was active must not have touched the first folder's
    // file.
    EXPECT_EQ(store().getString("where"), "first");
}

} // namespace
