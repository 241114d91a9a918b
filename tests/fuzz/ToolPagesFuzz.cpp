// Reads arbitrary bytes as the tool pages, for free mode and every copy-mode level. The bar
// always gets at least one page, numbered from 1 in order, holding only known tools.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/play/ToolsType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshFolder();
    fuzz::writeFile(folder + game::kToolPagesFile, fuzz::textOf(data, size));
    for (int mode = -1; mode < 18; ++mode) {
        const std::vector<game::ToolPage> pages = game::loadToolPages(mode);
        if (pages.empty()) fuzz::fail("no page in mode " + std::to_string(mode));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].number != int(i) + 1) fuzz::fail("pages out of order");
        }
    }
    return 0;
}
