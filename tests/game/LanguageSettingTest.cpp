// The language setting: names, the stored choice and the device's language.
#include "engine/data/SettingsStore.h"
#include "engine/device/Device.h"
#include "game/app/ConfigLanguageSetting.h"
#include "game/support/GameTest.h"

using engine::LanguageType;
using game::ConfigLanguageSetting;

namespace {

class LanguageSettingTest : public gametest::GameTest {};

// The table index is the language number, 0 to 12. Numbers outside it, negative ones included,
// give "Default" instead of reading past the names.
TEST_F(LanguageSettingTest, NamesFollowTheEngineNumbers) {
    const char* names[] = {"English", "Chinese", "French",    "Italian",   "German",
                           "Spanish", "Dutch",   "Russian",   "Korean",    "Japanese",
                           "Hungarian", "Portuguese", "Arabic"};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(i), names[i]) << i;
    for (int other : {-1, 13, 99, -7}) EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(other), "Default");
}

// The device's language is only read, never saved as a choice, so a later launch without a choice
// asks the device again.
TEST_F(LanguageSettingTest, WithoutAStoredChoiceTheDeviceLanguageIsUsed) {
    engine::Device::setLanguage(LanguageType::French);
    auto* setting = ConfigLanguageSetting::instance();
    EXPECT_EQ(setting->getCurLanguage(), 2);
    EXPECT_EQ(setting->getCurLanguageName(), "French");
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("LanguageType")); // nothing written
}

// A stored 0 is a real choice and beats the German device. A stored 13 is kept as the number even
// though it has no name and shows as "Default".
TEST_F(LanguageSettingTest, AStoredChoiceWinsOverTheDevice) {
    struct Case {
        int stored;
        const char* name;
    } cases[] = {{12, "Arabic"}, {13, "Default"}, {0, "English"}};
    engine::Device::setLanguage(LanguageType::German);
    for (const Case& c : cases) {
        engine::SettingsStore::instance().setInteger("LanguageType", c.stored);
        // The store is read when the instance is created, so the old instance has to go before the
        // new value can show.
        ConfigLanguageSetting::release();
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), c.stored);
        EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), c.name);
    }
}

TEST_F(LanguageSettingTest, SetCurLanguageStoresAndIsReadAtTheNextCreation) {
    ConfigLanguageSetting::instance()->setCurLanguage(9);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Japanese");
    relaunch();
    // English is number 0, so a 9 after the relaunch can only have come from the store. The
    // fallback of -1 below would likewise give away a missing key.
    engine::Device::setLanguage(LanguageType::English);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 9);
    EXPECT_EQ(engine::SettingsStore::instance().getInteger("LanguageType", -1), 9);
}

} // namespace
