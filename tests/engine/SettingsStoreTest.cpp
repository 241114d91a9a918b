/*
 * Checks that settings survive a restart, and what happens when the file is damaged, partly
 * unreadable or can't be written. The store is one shared instance, so a restart is imitated by
 * reloading it: values then come from the file in the current writable folder and not from memory.
 * Tests put files into that folder by hand, reload, and look at the values, the log and the copies
 * set aside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/FileUtils.h"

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
        // Needed after the folder change: the store is shared between tests and would otherwise
        // still hold the previous test's values.
        restart();
    }
    void TearDown() override { fs::remove_all(folder_); }
    static SettingsStore& store() { return SettingsStore::instance(); }
    static void restart() { store().reload(); }
    std::string settingsFile() const { return folder_ + "/settings.xml"; }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following restart reads it. Existing content is replaced.
    void writeSettingsFile(const std::string& text) const { std::ofstream(settingsFile()) << text; }
    std::vector<std::string> corruptCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start of the name, so this is a prefix
            // test.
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
        "<plist><dict><key>LevelOption_0_starCount</key><integer>3</integer>", // cut off mid-write
        "<plist><array><integer>1</integer></array></plist>",                 // wrong root
        "",                                                                   // empty
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Clears copies from earlier rounds, so that the single copy found below belongs to this
        // text.
        for (const std::string& old : corruptCopies()) fs::remove(folder_ + "/" + old);
        writeSettingsFile(text);
        LogCapture log;
        restart();
        EXPECT_FALSE(store().hasKey("LevelOption_0_starCount"));
        EXPECT_TRUE(log.mentions("kept it as"));

        std::vector<std::string> copies = corruptCopies();
        // An assertion and not an expectation, because copies[0] is read next and must exist.
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream in(folder_ + "/" + copies[0]);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), text); // the damaged bytes are not lost

        // The store must stay usable after the damage: a new value is saved and found again by the
        // next load.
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
