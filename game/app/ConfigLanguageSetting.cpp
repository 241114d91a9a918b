/*
 * Settles the game's language number and keeps it together with its display name in one object. A
 * stored choice is preferred and the device's language fills in for a missing one. Both paths end
 * in makeCurrent, which sets number and name together so that they can't disagree.
 */
#include "game/app/ConfigLanguageSetting.h"

#include <array>

#include "engine/data/SettingsStore.h"
#include "engine/device/Device.h"

namespace game {

namespace {
constexpr const char* kLanguageKey = "LanguageType";
} // namespace

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_instance) {
        s_instance = new ConfigLanguageSetting;
        s_instance->queryUsedLanguage();
    }
    return s_instance;
}

void ConfigLanguageSetting::release() {
    delete s_instance;
    s_instance = nullptr;
}

int ConfigLanguageSetting::queryUsedLanguage() {
    int language = engine::SettingsStore::instance().getInteger(kLanguageKey, -1);
    // A stored -1 is treated like no entry, and the device's answer isn't saved, so each later
    // query follows the device afresh.
    if (language == -1) language = static_cast<int>(engine::Device::language());
    makeCurrent(language);
    return language;
}

void ConfigLanguageSetting::setCurLanguage(int language) {
    engine::SettingsStore::instance().setInteger(kLanguageKey, language); // written at once
    makeCurrent(language);
}

void ConfigLanguageSetting::makeCurrent(int language) {
    curLanguage_ = language;
    curLanguageName_ = calcLanguageName(language);
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
    static constexpr std::array<const char*, 13> kNames = {
        "English", "Chinese", "French",    "Italian",    "German", "Spanish", "Dutch",
        "Russian", "Korean",  "Japanese",  "Hungarian",  "Portuguese", "Arabic"};
    // Thirteen names give valid numbers 0 to 12: 12 is "Arabic", while 13 and -1 both give
    // "Default".
    if (language < 0 || language >= static_cast<int>(kNames.size())) return "Default";
    return kNames[static_cast<size_t>(language)];
}

} // namespace game
