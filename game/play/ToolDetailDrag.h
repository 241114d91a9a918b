#pragma once
// The picture that follows the finger when a variant is dragged out of the details table.
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "game/play/ToolsType.h"

namespace game {

/// A sprite of a whole texture that remembers the tool and the table cell it was dragged out of.
class ToolDetailDrag : public engine::Sprite {
public:
    /// A new, autoreleased sprite showing all of `texture`, or null when `texture` is null.
    static ToolDetailDrag* create(engine::Texture2D* texture, ToolsType type, int cell);
    ~ToolDetailDrag() override;

    /// Shows all of `texture` and stores the tool and the cell. False without a texture.
    virtual bool initWithTypeAndIdx(engine::Texture2D* texture, ToolsType type, int cell);
    /// The tool of the table the picture came from.
    virtual ToolsType getToolType();
    /// The cell the picture came from.
    virtual int getIdx();

protected:
    ToolDetailDrag() = default;

private:
    ToolsType type_ = kToolNone;
    int cell_ = -1;
};

} // namespace game
