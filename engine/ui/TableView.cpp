/*
 * Shows only the cells that overlap the scroll window and reuses those that leave it. `reloadData`
 * measures the cells through the data source, keeps running sums of their lengths, sizes the
 * container and sets the offset. From then on each reported scroll leads to `layoutCells`, which
 * searches those sums for the visible range, recycles what fell out and asks the data source for
 * what came in. Touches add highlighting and taps to the base class's drag tracking; starting a
 * drag or forgetting the touch ends the highlight.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr std::size_t kMaxRecycledCells = 16;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize, Node* container) {
    return createWith(new TableView, [&](TableView* table) {
        if (!table->initWithViewSize(viewSize, container)) return false;
        table->dataSource_ = dataSource;
        table->ScrollView::setDirection(ScrollDirection::Vertical);
        return true;
    });
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    // The same object serves both roles: the base class tells it about scrolling, this class about
    // cells.
    ScrollView::setDelegate(delegate);
}

void TableView::setDirection(ScrollDirection direction) {
    if (direction == ScrollDirection::Both) direction = ScrollDirection::Vertical;
    if (direction == ScrollView::direction()) return;
    ScrollView::setDirection(direction);
    if (loaded_) {
        loaded_ = false; // a new direction starts at the first cells again
        reloadData();
    }
}

void TableView::setVerticalFillOrder(TableFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (loaded_) {
        loaded_ = false;
        reloadData();
    }
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (!loaded_) reloadData();
}

// Builds one more start than there are cells: lengths 40, 60 and 50 give 0, 40, 100, 150, so cell
// i spans entries i to i + 1 and the last entry is the total. Negative counts and lengths are
// taken as 0, which keeps the sums ascending for the binary searches in `layoutCells`.
void TableView::measureCells() {
    const int count = dataSource_ ? std::max(dataSource_->numberOfCellsInTableView(this), 0) : 0;
    cellSizes_.resize(std::size_t(count));
    cellStarts_.assign(std::size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        cellSizes_[i] = dataSource_->tableCellSizeForIndex(this, i);
        cellStarts_[i + 1] = cellStarts_[i] + std::max(lengthOf(cellSizes_[i]), 0.f);
    }
    const float total = cellStarts_.back();
    ScrollView::setContentSize(isVertical() ? Size{viewSize().width, total} : Size{total, viewSize().height});
}

// Shown cells are recycled before measuring, so that none keeps an index past the end of the new
// arrays and the data source can reuse them.
void TableView::reloadData() {
    while (!cellsInView_.empty()) recycleCell(cellsInView_.begin()->first);
    measureCells();
    // Also true after a change of direction or fill order, which clears `loaded_`. Other reloads
    // keep the current offset as far as the new bounds allow.
    const bool first = !loaded_;
    loaded_ = true;
    Vec2 offset = clampOffset(contentOffset());
    if (first) {
        const bool topDown = isVertical() && fillOrder_ == TableFillOrder::TopDown;
        // Top-down order places cell 0 at the container's top, which is what the smallest y offset
        // shows.
        offset = {maxContainerOffset().x, topDown ? minContainerOffset().y : maxContainerOffset().y};
    }
    setContentOffset(offset);
    // Needed besides `setContentOffset`, which reports nothing, and so lays out nothing, when the
    // offset stays the same.
    layoutCells();
}

Vec2 TableView::offsetOfCell(int index) const {
    if (index < 0 || index >= cellCount()) return {};
    if (!isVertical()) return {cellStarts_[index], 0};
    if (fillOrder_ == TableFillOrder::BottomUp) return {0, cellStarts_[index]};
    // Positions count up from the container's bottom to a cell's lower edge. With lengths 40, 60
    // and 50, cell 0 sits at 150 - 40 = 110 and cell 2 at 0.
    return {0, cellStarts_.back() - cellStarts_[index + 1]};
}

void TableView::layoutCells() {
    // The data source and delegate called below may move the container, which leads back here
    // through `onScrolled`. The flag turns that nested call away while the cell map is being
    // changed.
    if (layingOut_ || !loaded_) return;
    layingOut_ = true;
    // The window onto the cells as distances from the leading edge of cell 0.
    const Vec2 offset = contentOffset();
    float from, to;
    if (!isVertical()) {
        from = -offset.x;
        to = from + viewSize().width;
    } else if (fillOrder_ == TableFillOrder::BottomUp) {
        from = -offset.y;
        to = from + viewSize().height;
    } else {
        const float total = cellStarts_.back();
        // Top-down distances run from the container's top: with a total of 150, a view 100 high
        // and offset y = -50, the window is 0 to 100.
        from = total + offset.y - viewSize().height;
        to = total + offset.y;
    }
    // Cells overlapping (from, to): leading edge before `to`, trailing edge after `from`.
    const int first = int(std::upper_bound(cellStarts_.begin() + 1, cellStarts_.end(), from) -
                          (cellStarts_.begin() + 1));
    // For starts 0, 40, 100, 150 and a window of 0 to 100, first is 0 and last is 1; cell 2 only
    // touches the edge and stays out. With no cells, last is -1 and the loop below does not run.
    const int last = int(std::lower_bound(cellStarts_.begin(), cellStarts_.end() - 1, to) -
                         cellStarts_.begin()) - 1;

    // Collected first because `recycleCell` erases from the map this loop walks.
    std::vector<int> leaving;
    for (const auto& [index, cell] : cellsInView_)
        if (index < first || index > last) leaving.push_back(index);
    // Recycling comes before showing, so the data source can dequeue these cells for the indices
    // coming in.
    for (int index : leaving) recycleCell(index);
    for (int index = first; index <= last; ++index)
        if (!cellsInView_.count(index)) showCell(index);
    layingOut_ = false;
}

void TableView::recycleCell(int index) {
    auto found = cellsInView_.find(index);
    if (found == cellsInView_.end()) return;
    // Keeps the cell alive through the delegate call and `reset`, after the map and the parent
    // have let go of it.
    RefPtr<TableViewCell> cell = found->second;
    cellsInView_.erase(found);
    if (touchedCell_ == cell) unhighlightTouchedCell();
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    cell->removeFromParent(true);
    cell->reset();
    if (recycled_.size() < kMaxRecycledCells) recycled_.push_back(cell);
}

void TableView::showCell(int index) {
    TableViewCell* cell = dataSource_ ? dataSource_->tableCellAtIndex(this, index) : nullptr;
    // An index without a cell stays out of the map, so a later layout that still covers it asks
    // again.
    if (!cell) {
        log("TableView: the data source gave no cell for index %d", index);
        return;
    }
    RefPtr<TableViewCell> keep(cell);
    // The data source may return a cell still shown at another index; dropping the old entry keeps
    // it from being listed twice.
    auto stale = cellsInView_.find(cell->index());
    if (stale != cellsInView_.end() && stale->second == cell) cellsInView_.erase(stale);
    // A cell left in the recycling list could be handed out by `dequeueCell` while it is on show.
    std::erase(recycled_, keep);
    cell->setIndex(index);
    cell->setContentSize(cellSizes_[index]);
    cell->setPosition(offsetOfCell(index));
    if (cell->parent() != container()) {
        if (cell->parent()) cell->removeFromParent(false);
        container()->addChild(cell);
    }
    cellsInView_[index] = keep;
}

TableViewCell* TableView::dequeueCell() {
    if (recycled_.empty()) return nullptr;
    TableViewCell* cell = recycled_.front().get();
    // Retained before the erase, which drops the list's own reference; the autorelease balances
    // this one later.
    cell->retain();
    recycled_.erase(recycled_.begin());
    return autoreleased(cell);
}

TableViewCell* TableView::cellAtIndex(int index) const {
    auto found = cellsInView_.find(index);
    return found == cellsInView_.end() ? nullptr : found->second.get();
}

void TableView::updateCellAtIndex(int index) {
    if (!cellsInView_.count(index) || index >= cellCount()) return;
    recycleCell(index);
    showCell(index);
}

void TableView::onScrolled() {
    // Cells are laid out first, so the delegate finds those for the new offset in place.
    layoutCells();
    ScrollView::onScrolled();
}

TableViewCell* TableView::cellAtWorldPoint(Vec2 worldPoint) const {
    const Vec2 local = container()->convertToNodeSpace(worldPoint);
    for (const auto& [index, cell] : cellsInView_)
        if (Rect{cell->position(), cellSizes_[index]}.contains(local)) return cell.get();
    return nullptr;
}

void TableView::unhighlightTouchedCell() {
    if (!touchedCell_) return;
    // The field is emptied before the delegate is called, so a call that leads back here does not
    // report the same cell twice.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_.reset();
    if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(const Touch& touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    touchedCell_ = cellAtWorldPoint(touch.location());
    if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::onDragStarted() { unhighlightTouchedCell(); }

void TableView::forgetTouch() {
    unhighlightTouchedCell();
    ScrollView::forgetTouch();
}

void TableView::onTouchEnded(const Touch& touch) {
    if (touch.id() != trackedTouchId()) return;
    RefPtr<TableView> keep(this); // the delegate may remove the table
    // Read before the base call, which ends in `forgetTouch` and clears both the drag flag and the
    // touched cell.
    RefPtr<TableViewCell> tapped = isDragging() ? nullptr : touchedCell_.get();
    ScrollView::onTouchEnded(touch); // unhighlights
    // The unhighlight notice may have made the delegate reload or replace cells, so the tap counts
    // only if this cell is still the one shown at its index.
    if (!tapped || !tableDelegate_ || cellAtIndex(tapped->index()) != tapped) return;
    if (isPointInView(touch.location()) && cellAtWorldPoint(touch.location()) == tapped)
        tableDelegate_->tableCellTouched(this, tapped);
}

void TableView::onTouchCancelled(const Touch& touch) { ScrollView::onTouchCancelled(touch); }

} // namespace engine
