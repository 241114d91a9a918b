// Reads arbitrary bytes as the colour table and opens every brush's colour cells from it. Bad
// cells show white; nothing may fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GlFuzzSupport.h"
#include "engine/base/Ref.h"
#include "game/play/ToolDetailsView.h"
#include "game/play/ToolsType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshGameFolder();
    fuzz::writeFile(folder + "ColorsValues.plist", fuzz::textOf(data, size));
    for (int tool = game::kToolRougeBrush; tool <= game::kToolHairSpray; ++tool) {
        engine::RefPtr<game::ToolDetailsView> view(game::ToolDetailsView::createWithToolsType(game::ToolsType(tool)));
        if (!view) fuzz::fail("no details table for tool " + std::to_string(tool));
        for (int cell = 0; cell <= 17; ++cell) view->getColor3B(cell);
    }
    fuzz::endGameInput();
    return 0;
}
