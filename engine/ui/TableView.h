#pragma once
// A scroll view of equal or varying cells, built on demand by a data source.
#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableView;

/// Tells a table how many cells it has, how big they are and what they show. Never owned.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of every cell.
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    /// The size of cell `index`; by default `cellSizeForTable`.
    virtual Size tableCellSizeForIndex(TableView* table, int index) { return cellSizeForTable(table); }
    /// The cell to show at `index`: a recycled one from `dequeueCell()` or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int index) = 0;
    /// How many cells the table has.
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

/// Hears taps and presses on a table's cells, and its scrolling. Never owned.
class TableViewDelegate : public ScrollViewDelegate {
public:
    /// A touch went down and up on `cell` without dragging.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    /// A touch went down on `cell`.
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    /// The touch on `cell` lifted, was cancelled or started to drag.
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    /// `cell` leaves the table to wait for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

/// Order of the cells of a vertical table.
enum class TableFillOrder {
    TopDown,  ///< cell 0 at the top
    BottomUp, ///< cell 0 at the bottom
};

/// A vertical or horizontal list of cells. Only the cells that show exist: cells scrolled out of
/// view wait in a queue for `dequeueCell()`. A touch that stays within the drag threshold is a
/// tap (`tableCellTouched`); the cell under a touch is highlighted while the touch is down and
/// unhighlighted when it lifts or starts to scroll.
///
/// A vertical table starts showing its first cells; a horizontal one (cell 0 at the left) too.
class TableView : public ScrollView {
public:
    /// A new, autoreleased, vertical, top-down table of `viewSize`. Cells load on `reloadData()`
    /// (or when it enters the tree if never loaded).
    static TableView* create(TableViewDataSource* dataSource, Size viewSize, Node* container = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    /// The delegate hears both the table's and the scroll view's calls.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return tableDelegate_; }

    /// Horizontal or vertical (Both is taken as vertical). Reloads when loaded.
    void setDirection(ScrollDirection direction);
    void setVerticalFillOrder(TableFillOrder order);
    TableFillOrder verticalFillOrder() const { return fillOrder_; }

    /// Asks the data source again for the count, the sizes and the cells in view. The first load
    /// shows the first cells; later ones keep the offset within the new bounds.
    void reloadData();
    /// Asks the data source again for cell `index` if it is in view.
    void updateCellAtIndex(int index);
    /// The cell showing `index`, or nullptr when it is not in view.
    TableViewCell* cellAtIndex(int index) const;
    /// A recycled cell to fill, or nullptr (then make a new one).
    TableViewCell* dequeueCell();
    /// The cells now in view, by index.
    const std::map<int, RefPtr<TableViewCell>>& cellsInView() const { return cellsInView_; }
    /// The number of cells as last loaded.
    int cellCount() const { return int(cellSizes_.size()); }
    /// Where cell `index` sits in the container (its bottom-left corner).
    Vec2 offsetOfCell(int index) const;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onEnter() override;

protected:
    TableView() = default;

    void onScrolled() override;
    void onDragStarted() override;
    void forgetTouch() override;

private:
    bool isVertical() const { return direction() != ScrollDirection::Horizontal; }
    float lengthOf(Size size) const { return isVertical() ? size.height : size.width; }
    void measureCells();
    void layoutCells();
    int indexAtDistance(float distance) const;
    void recycleCell(int index);
    void showCell(int index);
    TableViewCell* cellAtWorldPoint(Vec2 worldPoint) const;
    void unhighlightTouchedCell();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableFillOrder fillOrder_ = TableFillOrder::TopDown;
    bool loaded_ = false;
    std::vector<Size> cellSizes_;
    std::vector<float> cellStarts_; // distance of each cell's leading edge from the start, plus the end
    std::map<int, RefPtr<TableViewCell>> cellsInView_;
    std::vector<RefPtr<TableViewCell>> recycled_;
    RefPtr<TableViewCell> touchedCell_;
    bool layingOut_ = false;
};

} // namespace engine
