// Reads arbitrary bytes as the level tips. Every level's tip must come out with a delay the
// level can wait for: finite and not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/levels/LevelPresentation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshFolder();
    fuzz::writeFile(folder + game::LevelPresentation::kTipsFile, fuzz::textOf(data, size));
    for (int level = -1; level <= 18; ++level) {
        const game::LevelTip tip = game::LevelPresentation::readTip(level);
        if (!std::isfinite(tip.delay) || tip.delay < 0) fuzz::fail("level " + std::to_string(level) + " waits for ever");
    }
    return 0;
}
