#pragma once
// The numbers of the make-up tools and what each range of numbers means.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"

namespace game {

/// The number of a tool. The value alone says how the tool is used: 1 to 9 are dragged onto the
/// face, 10 to 49 are dragged and then brushed, 50 and above are tapped. Values without a name
/// below are valid numbers that name no tool; they behave by their range with no effect.
enum ToolsType : std::int32_t {
    kToolNone = 0,

    kToolFoundation = 1, ///< foundation sponge (drag)

    kToolRougeBrush = 10,     ///< rouge brush
    kToolEyeshadowBrush1 = 11, ///< eyeshadow brushes 11, 12, 13
    kToolEyeshadowBrush2 = 12,
    kToolEyeshadowBrush3 = 13,
    kToolEyelashBrush1 = 14, ///< eyelash brushes 14, 15, 16
    kToolEyelashBrush2 = 15,
    kToolEyelashBrush3 = 16,
    kToolEyebrowBrush1 = 17, ///< eyebrow brushes 17, 18, 19
    kToolEyebrowBrush2 = 18,
    kToolEyebrowBrush3 = 19,
    kToolLipglossBrush = 20,
    kToolHairDye = 21,   ///< whole-hair dye
    kToolHairSpray = 22, ///< hair spray strokes

    kToolSkin = 50,
    kToolRougeStyle = 51,
    kToolPupil = 52,
    kToolEyeshadowStyle = 53,
    kToolEyelashStyle = 54,
    kToolEyebrowStyle = 55,
    kToolLipglossStyle = 56,
    kToolFaceFlower = 57,
    kToolHairStyle = 58,
    kToolHat = 59,
    kToolEarring = 60,
    kToolNecklace = 61,
    kToolClothes = 62,
    kToolBackground = 63,
    kToolBorder = 64,
    kToolParticle = 65,
    kToolCamera = 66,
};

/// First and last values of the drag tools (1..9), the drag-and-brush tools (10..49) and the
/// first tap tool (50 and above).
inline constexpr std::int32_t kFirstDragTool = 1;
inline constexpr std::int32_t kFirstDragAndBrushTool = 10;
inline constexpr std::int32_t kFirstTapTool = 50;
/// Tools above this value never lift or rock when selected.
inline constexpr std::int32_t kLastAnimatedTool = 62;

/// True for 1..9: the tool (or its child part) is dragged over the face.
constexpr bool isDragTool(std::int32_t tool) { return tool >= kFirstDragTool && tool < kFirstDragAndBrushTool; }
/// True for 10..49: a tap opens its colour table; dragging it onto the face brushes.
constexpr bool isDragAndBrushTool(std::int32_t tool) {
    return tool >= kFirstDragAndBrushTool && tool < kFirstTapTool;
}
/// True for 50 and above: a tap opens its table of variants, or acts at once.
constexpr bool isTapTool(std::int32_t tool) { return tool >= kFirstTapTool; }

/// The details-table number of `tool`: 0 for the skin (50), value - 9 for every other tool.
/// Only meaningful for tools that have a table (see `hasDetailsTable`).
constexpr int detailsTableNumber(std::int32_t tool) { return tool == kToolSkin ? 0 : tool - 9; }
/// True for the tools that open a details table: 10..22 and 50..62.
constexpr bool hasDetailsTable(std::int32_t tool) {
    return (tool >= kToolRougeBrush && tool <= kToolHairSpray) || (tool >= kToolSkin && tool <= kToolClothes);
}

/// The tool pages file: which tools stand on which page of the tool bar, and where.
inline constexpr const char* kToolPagesFile = "toolsSort.plist";

/// One tool dictionary of the tool pages file.
struct ToolEntry {
    ToolsType type = kToolNone;
    /// The icon's centre relative to the centre of its page on the bar.
    engine::Vec2 position;
    /// The "position" text of the "child" entry, or "" when the tool has none.
    std::string childPosition;
};

/// One page of the tool bar as shown in a mode; pages are numbered 1, 2, ... in file order.
struct ToolPage {
    int number = 1;
    std::vector<ToolEntry> tools;
};

/// Whether a page dictionary is shown in `mode`: a negative mode (free mode) shows every page;
/// copy-mode level index m shows pages that are not "isOnlyShowFree" and whose "minShowLevel" is
/// at most m + 1.
bool isToolPageShown(const engine::ValueMap& page, int mode);

/// The pages of a tool pages dictionary shown in `mode`, numbered from 1. Entries that are not
/// dictionaries are skipped; a tool without a readable "type" is skipped with a log line. With
/// no page shown the result is one empty page.
std::vector<ToolPage> readToolPages(const engine::ValueMap& root, int mode);

/// `readToolPages` of the file `fileName` (found through the search paths).
std::vector<ToolPage> loadToolPages(int mode, const std::string& fileName = kToolPagesFile);

} // namespace game
