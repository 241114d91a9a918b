/*
 * Makes the sprite shown under the finger during a drag and keeps the tool and cell it stands for,
 * so the code handling the drop can tell which variant was dragged.
 */
#include "game/play/ToolDetailDrag.h"

#include "engine/base/Log.h"

namespace game {

ToolDetailDrag* ToolDetailDrag::create(engine::Texture2D* texture, ToolsType type, int cell) {
    return engine::createWith(new ToolDetailDrag,
                              [&](ToolDetailDrag* drag) { return drag->initWithTypeAndIdx(texture, type, cell); });
}

ToolDetailDrag::~ToolDetailDrag() = default;

bool ToolDetailDrag::initWithTypeAndIdx(engine::Texture2D* texture, ToolsType type, int cell) {
    // A failed picture load arrives here as null; returning false makes create give null.
    if (!texture) {
        engine::log("ToolDetailDrag: no picture for cell %d of tool %d", cell, static_cast<int>(type));
        return false;
    }
    if (!initWithTexture(texture)) return false;
    type_ = type;
    cell_ = cell;
    return true;
}

ToolsType ToolDetailDrag::getToolType() { return type_; }

int ToolDetailDrag::getIdx() { return cell_; }

} // namespace game
