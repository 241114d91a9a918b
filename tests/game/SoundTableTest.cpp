// The sound table: its rows, their timing, and rebuilding when the language changes.
#include <filesystem>

#include "game/app/ConfigLanguageSetting.h"
#include "game/audio/SoundTemplate.h"
#include "game/support/GameTest.h"

using game::SoundTable;
using game::SoundTemplate;

namespace {

class SoundTableTest : public gametest::GameTest {};

TEST_F(SoundTableTest, FirstQueryBuildsTheTableAndKeysAreExact) {
    // Relies on the table not having been built yet when the test starts; the first hasKey call
    // builds it and sets the flag.
    EXPECT_FALSE(SoundTable::isInstance);
    EXPECT_TRUE(SoundTable::hasKey("Common:popup"));
    EXPECT_TRUE(SoundTable::isInstance);
    // Keys match byte for byte: a lower-case first letter or a trailing space finds nothing, and a
    // null key is answered with false.
    EXPECT_FALSE(SoundTable::hasKey("common:popup"));
    EXPECT_FALSE(SoundTable::hasKey("Common:popup "));
    EXPECT_FALSE(SoundTable::hasKey(nullptr));
    EXPECT_EQ(SoundTable::getData("Nope:1"), nullptr);
}

// The rows with a duration of 1 s name their own key as the blocking key, even though three of
// them share one file. The looping row has a duration of 10000 and blocks nothing. Several files
// in one row are joined by colons.
TEST_F(SoundTableTest, TimedDelayedAndLoopingRowsCarryTheirValues) {
    struct Case {
        const char* key;
        const char* files;
        float duration, delay;
        bool loop;
        const char* blocking;
    } cases[] = {
        {"Common:foundation", "sound/foundation.mp3", 1.0f, 0, false, "Common:foundation"},
        {"Common:face", "sound/foundation.mp3", 1.0f, 0, false, "Common:face"},
        {"Common:dyeHair", "sound/foundation.mp3", 1.0f, 0, false, "Common:dyeHair"},
        {"Common:spray", "sound/Common_spray.mp3", 10000.0f, 0, true, ""},
        {"Common:foundation_1", "sound/foundation_1.mp3", 0, 0.25f, false, ""},
        {"Common:popup", "sound/popup.mp3", 0, 0, false, ""},
        {"Common:autoDyeHair", "", 0, 0, false, ""},
        {"Princess_Rating:001", "sound/23.mp3:sound/24.mp3:sound/25.mp3", 0, 0, false, ""},
        {"Copymode:18", "sound/44.mp3", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SoundTemplate* row = SoundTable::getData(c.key);
        // Fatal, because the lines below dereference the row; the first missing key therefore ends
        // the whole test.
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->key, c.key);
        EXPECT_EQ(row->files, c.files) << c.key;
        EXPECT_FLOAT_EQ(row->duration, c.duration) << c.key;
        EXPECT_FLOAT_EQ(row->delay, c.delay) << c.key;
        EXPECT_EQ(row->loop, c.loop) << c.key;
        EXPECT_EQ(row->blockingKeys, c.blocking) << c.key;
        EXPECT_EQ(row->mode, "NoRepetitionRandom") << c.key;
        EXPECT_FLOAT_EQ(row->volume, 1.0f) << c.key;
    }
}

TEST_F(SoundTableTest, EveryFileOfTheTableIsAnAssetOfTheBuild) {
    // The build's sound assets must cover every row (only "Common:autoDyeHair" names none).
    SoundTemplate::InitData();
    // Reads the map directly instead of through a query, which is why InitData is called first.
    for (const auto& [key, row] : SoundTable::mapdata) {
        if (row->files.empty()) {
            EXPECT_EQ(key, "Common:autoDyeHair");
            continue;
        }
        size_t begin = 0;
        // Splits the list at its colons. For "sound/23.mp3:sound/24.mp3:sound/25.mp3" the colons
        // are at 12 and 25, so the pieces start at 0, 13 and 26. For the last piece find returns
        // npos, and substr cuts the oversized length at the end of the string.
        while (true) {
            size_t colon = row->files.find(':', begin);
            std::string file = row->files.substr(begin, colon - begin);
            EXPECT_TRUE(std::filesystem::exists(std::string(BELVORA_ASSET_DIR) + "/" + file)) << key << " " << file;
            if (colon == std::string::npos) break;
            begin = colon + 1;
        }
    }
}

TEST_F(SoundTableTest, ALanguageChangeRebuildsOnce) {
    // Equal pointers from two queries show that the row was kept. After the language change this
    // pointer is not used again, since the table has been rebuilt.
    SoundTemplate* first = SoundTable::getData("Common:popup");
    EXPECT_EQ(SoundTable::lastLoadLanguage, "English");
    EXPECT_EQ(SoundTable::getData("Common:popup"), first); // no rebuild while current

    game::ConfigLanguageSetting::instance()->setCurLanguage(2);
    // Setting the language is followed by a query because the check reads the table's language
    // after getData, the call expected to rebuild it.
    SoundTemplate* rebuilt = SoundTable::getData("Common:popup");
    EXPECT_EQ(SoundTable::lastLoadLanguage, "French");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->files, "sound/popup.mp3");
    SoundTemplate* again = SoundTable::getData("Common:popup");
    EXPECT_EQ(again, rebuilt);
    EXPECT_TRUE(SoundTable::arr.empty());
}

} // namespace
