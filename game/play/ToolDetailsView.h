#pragma once
// The panel at the right edge of the play scene with a vertical table of a tool's colours or
// variants, and the interface through which it reports choices and gestures to the tool bar.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/data/Value.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"
#include "game/play/ToolDetailDrag.h"
#include "game/play/ToolsType.h"

namespace game {

class ColorSprite;

/// What a details table tells its owner (the tool bar). Points are world coordinates. Only the
/// tap is abstract; the gesture calls do nothing by default.
class ToolDetailsViewDelegate {
public:
    virtual ~ToolDetailsViewDelegate() = default;
    /// Cell `cell` of `tool`'s table was chosen; `color` is the cell's colour for colour tables,
    /// white for the others. The table always passes -1 as `extra`.
    virtual void callBackForTDVClicked(ToolsType tool, int cell, engine::Color3B color, int extra) = 0;
    /// A variant's preview left the table and now follows the finger.
    virtual void callBackForTDVStart(ToolsType tool, int cell) {}
    /// The dragged preview moved from `from` to `to`.
    virtual void callBackForTDVDraging(ToolDetailDrag* preview, engine::Vec2 from, engine::Vec2 to) {}
    /// The dragged preview was let go; `previewBox` is its bounding box.
    virtual void callBackForTDVDragEnd(ToolsType tool, int cell, engine::Rect previewBox) {}
    /// A brush stroke started from a colour cell dragged to the left.
    virtual void callBackForTDVBrushBegin(engine::Vec2 point) {}
    /// The brush stroke started from the table moved.
    virtual void callBackForTDVBrushMove(engine::Vec2 previous, engine::Vec2 current) {}
    /// The brush stroke started from the table ended.
    virtual void callBackForTDVBrushEnd(engine::Vec2 point) {}
};

/// A tool's details table: a panel "tdv_bg.png" that slides in at the right edge with a table of
/// 130 × 540 points. Colour tables (tools 10..20, 22..50) show tinted colour icons, with a clear
/// cell 0 for 10..49; the hair dye (21) and the item tools show pictures
/// "tdv_icon_<table>_<cell>.png". Cell counts come from "detailsCells.plist", colours from
/// "ColorsValues.plist".
///
/// Touches: the layer takes them at priority 1 and swallows those inside the panel, so the tool
/// bar (priority 2) never sees them. A tap chooses a cell; a colour cell dragged to the left
/// starts a brush stroke from the table; an item cell dragged to the left lifts its preview,
/// which the finger then drops onto the model.
///
/// The first opening of a tool's table in the program's run scrolls from the last cells to the
/// first in 0.8 s before it takes touches; that is remembered for the whole run.
class ToolDetailsView : public engine::Layer,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
public:
    /// Touch priority of the panel: in front of the tool bar.
    static constexpr int kTouchPriority = 1;
    /// Table size in the panel, and where it stands.
    static constexpr engine::Size kTableSize{130, 540};
    static constexpr engine::Vec2 kTablePosition{19, 50};
    /// Cell sizes: every table but the skin's, and the skin's.
    static constexpr engine::Size kCellSize{130, 135};
    static constexpr engine::Size kSkinCellSize{130, 180};
    /// Seconds of a panel slide and of the opening scroll.
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kOpeningScrollSeconds = 0.8f;
    /// What `removeTDV` returns: the seconds the tool bar waits before a new table slides in.
    static constexpr float kRemoveSeconds = 0.5f;
    /// Opacity of a pressed cell's children.
    static constexpr uint8_t kPressedOpacity = 180;
    /// How far the finger must go, in inches, before a press becomes a drag.
    static constexpr float kDragStartInches = 7.0f / 160.0f;
    /// Z-order of the dragged preview in the layer.
    static constexpr int kPreviewZ = 88;
    /// Tags of the nodes of a cell.
    static constexpr int kCellContentTag = 66;
    static constexpr int kCellIconTag = 99;

    /// A new, autoreleased table for `tool`, hidden just off the right edge of the screen.
    static ToolDetailsView* createWithToolsType(ToolsType tool);
    ~ToolDetailsView() override;

    /// Builds the panel, the table and, for colour tables, the colour cells.
    virtual bool initWithToolsType(ToolsType tool);

    void setDelegate(ToolDetailsViewDelegate* delegate) { delegate_ = delegate; }
    ToolDetailsViewDelegate* delegate() const { return delegate_; }

    /// Slides the panel in after `delay` seconds, starting the opening scroll.
    void showTDV(float delay);
    /// Slides the panel in (true) or out (false); nothing when it already is so.
    void setCurVisible(bool visible);
    /// Slides the panel out and then removes the layer; returns 0.5.
    float removeTDV();

    /// The default cell, 1.
    int getCurToolDefaultIdx() const { return 1; }
    /// The chosen cell; a table with none yet takes the default, 1.
    int getCurClickedCellIdx();
    /// True when the chosen cell is the clear cell 0.
    bool isClearTool();
    /// The colour of the chosen cell.
    engine::Color3B getCurColor();
    /// The colour of cell `cell`: the clear cell's own colour for cell 0 of a table with one,
    /// else the cell's entry of the colour values file (white when it is missing or broken).
    engine::Color3B getColor3B(int cell) const;
    /// The number of the colour icon and frame pictures of `tool`: 0 rouge, 1 eyeshadow,
    /// 2 eyelash, 3 eyebrow, 4 lipgloss, -1 any other tool.
    static int getColorIconIdx(ToolsType tool);

    /// Marks the chosen cell, after 0.1 s (table opened before) or 1.0 s, if no cell is marked.
    void clickCurUsedCell();
    /// Moves the mark to cell `cell` if it is on screen (else no cell is marked).
    void showClickTargetTip(int cell);
    /// Marks the chosen cell if no cell is marked.
    void enableClickCellTip();
    /// The opening scroll: at once when the table was opened before, else in 0.8 s.
    void tableViewInitAnimal();
    /// Remembers the table as opened and lets it take touches.
    void enableTableViewAfterInitAnimal();
    /// Removes the layer from its parent.
    void removeSelf();
    /// Moves the dragged preview to `point` (world) and tells the delegate.
    void dragMove(engine::Vec2 point);

    // --- Touches ------------------------------------------------------------------------------

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onExit() override;

    // --- Table data source and delegate -------------------------------------------------------

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int index) override;
    int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override {}
    void scrollViewDidZoom(engine::ScrollView* view) override {}

    // --- State --------------------------------------------------------------------------------

    ToolsType getToolType() const { return tool_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::TableView* getTableView() const { return table_; }
    bool isShown() const { return shown_; }
    bool isColorTable() const { return colorTable_; }
    bool isItemTable() const { return itemTable_; }
    bool hasClearCell() const { return clearCell_; }
    int getCellCount() const { return cellCount_; }
    /// The chosen cell as stored: -1 while none was chosen.
    int getChosenCell() const { return chosenCell_; }
    /// The mark on the chosen cell, or null; `getTipCell` is the cell it marks, or -1.
    engine::Sprite* getTip() const { return tip_.get(); }
    int getTipCell() const;
    /// The preview prepared by pressing an item cell, or null.
    ToolDetailDrag* getDragPreview() const { return preview_.get(); }
    /// True while a brush stroke started from the table is under way.
    bool isTableBrushing() const { return tableBrushing_; }
    /// Where the panel rests while shown and while hidden (in the layer, which covers the
    /// design area from its origin).
    engine::Vec2 shownPlace() const;
    engine::Vec2 hiddenPlace() const;

    /// True when `tool`'s table has finished its opening scroll once in this run.
    static bool isTableOpened(ToolsType tool);
    /// Forgets every opened table (tests start from a fresh run with it).
    static void forgetOpenedTables();

protected:
    ToolDetailsView() = default;

private:
    void readColorEntries();
    int countCells() const;
    void prepareColorCells();
    engine::Node* makeColorCell(int cell, int iconIdx, ColorSprite* tint);
    void fillItemCell(engine::TableViewCell* cell, int index);
    void preparePreview(int cell);
    void dropPreview();
    void setTableTouch(bool enabled);
    void setChildrenOpacity(engine::Node* node, uint8_t opacity);
    void restoreHighlightedCell();
    bool isPastDragStart(engine::Vec2 point) const;
    void endTouch(const engine::Touch& touch);

    ToolsType tool_ = kToolNone;
    ToolDetailsViewDelegate* delegate_ = nullptr; // not owned
    engine::Sprite* panel_ = nullptr;             // a child
    engine::TableView* table_ = nullptr;          // a child of the panel
    bool shown_ = false;
    engine::Size cellSize_ = kCellSize;
    bool colorTable_ = false, itemTable_ = false, clearCell_ = false;
    int cellCount_ = 0;
    bool hasColorEntries_ = false;
    engine::ValueMap colorEntries_;
    std::vector<engine::RefPtr<engine::Node>> colorCells_;
    int chosenCell_ = -1;
    engine::RefPtr<engine::Sprite> tip_;
    int tipZ_ = 5;
    engine::RefPtr<ToolDetailDrag> preview_;
    engine::RefPtr<engine::TableViewCell> highlightedCell_;
    engine::RefPtr<engine::TableViewCell> pressedColorCell_;
    int pressedIndex_ = -1;
    bool colorPressed_ = false, tableBrushing_ = false;
    engine::Vec2 touchStart_;
    int touchId_ = -1;
};

} // namespace game
