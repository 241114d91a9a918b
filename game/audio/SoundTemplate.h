#pragma once
// One row of the sound table: a sound key, its files and how they are chosen and timed.
#include <string>

#include "game/audio/ConfigDataTemplate.h"

namespace game {

/// A row of the sound table. Keys are "Group:item" ("Common:popup").
struct SoundTemplate {
    std::string key;
    /// One or more file paths (relative to the assets), separated by ":".
    std::string files;
    /// "NoRepetitionRandom", "Order", or anything else for a plain random choice.
    std::string mode = "NoRepetitionRandom";
    /// Seconds after which a timed play stops (when > 0 and there is no delay).
    float duration = 0.0f;
    /// Seconds to wait before starting (when > 0).
    float delay = 0.0f;
    bool loop = false;
    /// Keys separated by ","; while any of them is in its timed play, this key does not start.
    std::string blockingKeys;
    /// Handed on with the key; not applied.
    float volume = 1.0f;

    /// Makes sure the table is built for the current language name; rebuilds it otherwise.
    static void InitData();
};

/// The sound table.
using SoundTable = ConfigDataTemplate<SoundTemplate>;

} // namespace game
