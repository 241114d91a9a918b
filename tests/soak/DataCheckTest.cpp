// The soak's data check must see every kind of damage it is there to catch; a check that passes
// everything would let the soak pass everything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DataCheck.h"
#include "MonkeyScript.h"
#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Changes one entry and keeps the rest, so the file still parses and only the value itself can
// cause a fault.
void setValue(const fs::path& path, const std::string& key, const engine::Value& value) {
    engine::ValueMap map = engine::PropertyList::readDictionary(path.string());
    map[key] = value;
    ASSERT_TRUE(engine::PropertyList::writeDictionary(path.string(), map));
}

// One way to spoil a sound folder, with the text that the check must then report.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* expected; // a part of the fault line
};

class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("belvora-datacheck-" + std::to_string(::getpid()));
        // Clearing first removes leftovers, and lets the damage test call this again to get a
        // sound folder back.
        fs::remove_all(folder_);
        ASSERT_TRUE(soak::writeUsedGame(folder_.string()));
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(DataCheckTest, AUsedGameIsSound) {
    const soak::DataSnapshot before = soak::snapshotData(folder_.string());
    EXPECT_EQ(before.stars.size(), 5u);
    EXPECT_TRUE(soak::checkDataFolder(folder_.string(), before).empty());
}

// Each damage is aimed at one rule. Level 7 has no stars in the sample, so its bad values can only
// fail the range check, while level 0 going from 3 to 1 stays in range and only fails the
// comparison with the snapshot. Photo 2 is removed because frame 3 names it.
TEST_F(DataCheckTest, EveryKindOfDamageIsReported) {
    const Damage damages[] = {
        {"stars above 3", [](const fs::path& f) { setValue(f / "settings.xml", "LevelOption_7_starCount", engine::Value(4)); }, "not 0 to 3"},
        {"stars as garbage", [](const fs::path& f) { setValue(f / "settings.xml", "LevelOption_7_starCount", engine::Value("99999999999")); }, "not 0 to 3"},
        {"stars lowered", [](const fs::path& f) { setValue(f / "settings.xml", "LevelOption_0_starCount", engine::Value(1)); }, "went from 3 to 1"},
        {"level closed", [](const fs::path& f) { setValue(f / "settings.xml", "LevelOption_2_isEnabled", engine::Value(false)); }, "closed again"},
        {"settings damaged", [](const fs::path& f) { writeText(f / "settings.xml", "<plist><dict>"); }, "settings.xml is not"},
        {"settings gone", [](const fs::path& f) { fs::remove(f / "settings.xml"); }, "settings.xml is gone"},
        {"index damaged", [](const fs::path& f) { writeText(f / "photosLocation.plist", "<plist"); }, "photosLocation.plist is not"},
        {"index names a missing photo", [](const fs::path& f) { fs::remove(f / "location_photo_2.jpg"); }, "which is missing"},
        {"index holds garbage", [](const fs::path& f) { setValue(f / "photosLocation.plist", "photo_wait_2", engine::Value("../x")); }, "not a photo number"},
        {"photo of another size", [](const fs::path& f) {
             // A valid JPEG of the wrong size, so that decoding succeeds and the size check is
             // what reports it.
             const std::vector<std::uint8_t> jpeg = engine::Image(10, 10).encodeJpeg();
             std::ofstream(f / "location_photo_1.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
         }, "10 x 10"},
        {"photo unreadable", [](const fs::path& f) { writeText(f / "location_photo_3.jpg", "half a picture"); }, "not a readable picture"},
        {"temporary left", [](const fs::path& f) { writeText(f / "settings.xml.tmp-12-3", ""); }, "temporary file"},
        {"file set aside", [](const fs::path& f) { writeText(f / "settings.xml.corrupt-1700000000", ""); }, "set aside"},
    };
    // One snapshot serves every case, since the sample is written with the same values each time.
    const soak::DataSnapshot before = soak::snapshotData(folder_.string());
    for (const Damage& damage : damages) {
        // Without a fresh folder, damage from earlier cases would remain and could supply the
        // expected text for a later one.
        SetUp();
        damage.apply(folder_);
        std::string all;
        for (const std::string& fault : soak::checkDataFolder(folder_.string(), before)) all += fault + "\n";
        // Looks for a part of the joined lines, because one damage may cause several faults; the
        // full list is printed on failure.
        EXPECT_NE(all.find(damage.expected), std::string::npos) << damage.name << ":\n" << all;
    }
}

// The count is exactly 200 because each step of the script adds at most one event and the loop
// stops on reaching the number asked for; pauses add none.
TEST(MonkeyScriptTest, TheSameSeedWritesTheSameScript) {
    const soak::MonkeyScript a = soak::makeMonkeyScript(42, 200), b = soak::makeMonkeyScript(42, 200);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.events, 200);
    EXPECT_NE(a.text, soak::makeMonkeyScript(43, 200).text);
}

} // namespace
