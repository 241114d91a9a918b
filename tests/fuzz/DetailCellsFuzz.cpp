// Reads arbitrary bytes as the cell counts. Every count must be the fallback or 1 to the most a
// table may hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/play/DetailsCells.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshFolder();
    fuzz::writeFile(folder + game::DetailsCells::kFileName, fuzz::textOf(data, size));
    game::DetailsCells::purge();
    for (int table = -1; table <= 30; ++table) {
        const int count = game::DetailsCells::count(table, 7);
        if (count != 7 && (count < 1 || count > game::DetailsCells::kMaxCells))
            fuzz::fail("table " + std::to_string(table) + " has " + std::to_string(count) + " cells");
    }
    game::DetailsCells::purge();
    return 0;
}
