#pragma once
#include "engine/scene/Node.h"

namespace engine {

/// One cell of a table view: a node the data source fills, placed by the table at its index.
/// Cells scrolled out of view are recycled; `TableView::dequeueCell()` hands them back for reuse.
class TableViewCell : public Node {
public:
    /// Index a cell has while it is not in a table.
    static constexpr int kInvalidIndex = -1;

    /// A new, empty, autoreleased cell.
    static TableViewCell* create();

    /// The cell's index in its table, or kInvalidIndex.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    /// Forgets the index; the table calls it when it recycles the cell.
    virtual void reset() { index_ = kInvalidIndex; }

protected:
    TableViewCell();

private:
    int index_ = kInvalidIndex;
};

} // namespace engine
