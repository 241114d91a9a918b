/*
 * Builds the sound table from constant arrays that give each key its files and, for a few keys,
 * its timing. InitData runs ahead of each table lookup and returns at once unless the language
 * name has changed or the table is marked stale. A rebuild frees the old rows, so row pointers
 * obtained earlier dangle. The rows come out the same for every language name.
 */
#include "game/audio/SoundTemplate.h"

#include "game/app/ConfigLanguageSetting.h"

namespace game {

namespace {

// Overrides for one row, matched to it by key. A key without an entry keeps the row's defaults: no
// time limit, no delay, no loop and no blocking.
struct Timing {
    const char* key;
    // With 1.0, the controller's ticks of 0.1 seconds take the remaining time below zero after
    // about a second, and the effect is stopped.
    float duration;
    // A delay is served before the duration starts to count. With exact 0.1-second ticks, 0.25
    // goes to 0.15, 0.05 and -0.05, so the sound starts on the third tick.
    float delay;
    bool loop;
    // A row that names its own key cannot restart during its timed play: a second
    // "Common:foundation" within about a second is refused. "Common:face" uses the same file but
    // is not held back by it.
    const char* blockingKeys;
};

// Rows whose timing differs from the defaults.
constexpr Timing kTimings[] = {
    {"Common:foundation", 1.0f, 0.0f, false, "Common:foundation"},
    {"Common:face", 1.0f, 0.0f, false, "Common:face"},
    {"Common:dyeHair", 1.0f, 0.0f, false, "Common:dyeHair"},
    {"Common:spray", 10000.0f, 0.0f, true, ""},
    {"Common:foundation_1", 0.0f, 0.25f, false, ""},
};

// Three keys share this list, but the controller remembers the last choice per key. After index 2,
// the same key picks among 0, 1, 3, 4 and 5, while another key may still pick 2.
constexpr const char* kRandomVoices =
    "sound/17.mp3:sound/18.mp3:sound/19.mp3:sound/20.mp3:sound/21.mp3:sound/22.mp3";

// Every key of the game and its files, in table order.
constexpr const char* kRows[][2] = {
    {"Common:button01", "sound/button.mp3"},
    {"Common:button02", "sound/button.mp3"},
    {"Common:button03", "sound/Common_button02.mp3"},
    {"Common:button04", "sound/Common_button4.mp3"},
    {"Common:camera", "sound/camera.mp3"},
    {"Common:close", "sound/close.mp3"},
    {"Common:popup", "sound/popup.mp3"},
    {"Common:choose_01", "sound/Common_choose_02.mp3"},
    {"Common:choose_02", "sound/Common_choose_01.mp3"},
    {"Common:foundation", "sound/foundation.mp3"},
    {"Common:face", "sound/foundation.mp3"},
    {"Common:dyeHair", "sound/foundation.mp3"},
    {"Common:autoDyeHair", ""},
    {"Common:dyeHairFinished", "sound/dyeHairFinished.mp3"},
    {"Common:spray", "sound/Common_spray.mp3"},
    {"Common:lock", "sound/Effect_unlock.mp3"},
    {"Common:glide", "sound/whoosh.mp3"},
    {"Common:touch", "sound/sfx_touch.mp3"},
    {"Common:touchRight", "sound/touchRight.mp3"},
    {"Common:sfx01", "sound/Common_sfx01.mp3"},
    {"Common:unlock", "sound/Common_unlock.mp3"},
    {"Common:foundation_1", "sound/foundation_1.mp3"},
    {"Common:toolBtnLeap", "sound/toolBtnLeap.mp3"},
    {"BGM:homePage", "sound/BGM_homePage.mp3"},
    {"BGM:mainPage", "sound/BGM_mainPage.mp3"},
    {"BGM:makeup", "sound/BGM_makeup.mp3"},
    {"HomePage:001", "sound/1.mp3"},
    {"Main:002", "sound/Common_button02.mp3"},
    {"Main:003", "sound/Common_button02.mp3"},
    {"Main:004", "sound/Main_012.mp3"},
    {"Main:005", "sound/Main_012.mp3"},
    {"Main:006", "sound/Main_011.mp3"},
    {"Main:007", "sound/Main_012.mp3"},
    {"Main:008", "sound/2.mp3"},
    {"Main:009", "sound/3.mp3"},
    {"Main:010", "sound/4.mp3"},
    {"Main:011", "sound/5.mp3"},
    {"Setphoto:001", "sound/11.mp3"},
    {"Setphoto:002", "sound/12.mp3"},
    {"Setphoto:003", "sound/Setphoto_003.mp3"},
    {"Setphoto:004", "sound/Setphoto_004.mp3"},
    {"Setphoto:005", "sound/Setphoto_005.mp3"},
    {"Freemode:001", "sound/6.mp3:sound/7.mp3"},
    {"Freemode:002", "sound/Freemode_004.mp3"},
    {"Princess_Rating:001", "sound/23.mp3:sound/24.mp3:sound/25.mp3"},
    {"Princess_Rating:002", "sound/26.mp3"},
    {"Finish:001", "sound/13.mp3"},
    {"Finish:002", "sound/14.mp3"},
    {"Finish:003", "sound/15.mp3"},
    {"Finish:004", "sound/16.mp3"},
    {"Camera:001", "sound/10.mp3"},
    {"Random:001", kRandomVoices},
    {"Random:002", kRandomVoices},
    {"Random:003", kRandomVoices},
    {"Copymode:000", "sound/8.mp3:sound/9.mp3"},
    {"Copymode:001", "sound/Copymode02_001.mp3"},
    {"Copymode:002", "sound/Copymode02_002.mp3"},
    {"Copymode:003", "sound/Copymode02_022.mp3"},
    {"Copymode:004", "sound/Copymode02_024.mp3"},
    {"Copymode:01", "sound/27.mp3"},
    {"Copymode:02", "sound/28.mp3"},
    {"Copymode:03", "sound/29.mp3"},
    {"Copymode:04", "sound/30.mp3"},
    {"Copymode:05", "sound/31.mp3"},
    {"Copymode:06", "sound/32.mp3"},
    {"Copymode:07", "sound/33.mp3"},
    {"Copymode:08", "sound/34.mp3"},
    {"Copymode:09", "sound/35.mp3"},
    {"Copymode:10", "sound/36.mp3"},
    {"Copymode:11", "sound/37.mp3"},
    {"Copymode:12", "sound/38.mp3"},
    {"Copymode:13", "sound/39.mp3"},
    {"Copymode:14", "sound/40.mp3"},
    {"Copymode:15", "sound/41.mp3"},
    {"Copymode:16", "sound/42.mp3"},
    {"Copymode:17", "sound/43.mp3"},
    {"Copymode:18", "sound/44.mp3"},
};

std::unique_ptr<SoundTemplate> makeRow(const char* key, const char* files) {
    auto row = std::make_unique<SoundTemplate>();
    row->key = key;
    // An empty string still splits into one empty path, so the controller's modulo by the file
    // count never divides by zero.
    row->files = files;
    for (const Timing& t : kTimings) {
        // The loop has no early exit, so the last matching entry would win if a key were listed
        // twice.
        if (row->key != t.key) continue;
        row->duration = t.duration;
        row->delay = t.delay;
        row->loop = t.loop;
        row->blockingKeys = t.blockingKeys;
    }
    return row;
}

} // namespace

void SoundTemplate::InitData() {
    std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
    // A new name only marks the table stale, which carries control past the return below and into
    // the rebuild.
    if (language != SoundTable::lastLoadLanguage) SoundTable::isInstance = false;
    if (SoundTable::isInstance) return;

    SoundTable::mapdata.clear();
    SoundTable::arr.clear();
    SoundTable::lastLoadLanguage = language;
    SoundTable::isInstance = true;
    // Assignment by key means that a repeated key would replace the earlier row.
    for (const auto& [key, files] : kRows) SoundTable::mapdata[key] = makeRow(key, files);
}

} // namespace game
