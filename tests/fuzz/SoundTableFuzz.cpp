// Plays arbitrary sound keys, as a level tip or another data file may name them (one key a line;
// a line "#N" plays the table's N-th row), on the silent audio backend. Unknown, empty or odd keys
// must be refused quietly, and known ones must play through their row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXAudio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        fuzz::silenceLog();
        engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
        return true;
    }();
    (void)ready;
    fuzz::freshFolder();
    std::istringstream lines{std::string(fuzz::textOf(data, size))};
    for (std::string key; std::getline(lines, key);) {
        if (key.size() > 1 && key[0] == '#') {
            game::SoundTemplate::InitData();
            const auto& rows = game::SoundTable::mapdata;
            if (rows.empty()) continue;
            auto row = rows.begin();
            std::advance(row, std::strtoul(key.c_str() + 1, nullptr, 10) % rows.size());
            key = row->first;
        }
        game::VXAudio::sound.play(key);
        if (!game::SoundTable::hasKey(key.c_str()) && game::SoundTable::getData(key))
            fuzz::fail("an unknown key has a row");
    }
    return 0;
}
