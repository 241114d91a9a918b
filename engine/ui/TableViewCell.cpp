/*
 * Gives a new cell a bottom-left anchor, so its position is its corner, like the table's cell
 * offsets.
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

TableViewCell::TableViewCell() { setAnchorPoint({0, 0}); }

TableViewCell* TableViewCell::create() {
    return createWith(new TableViewCell, [](TableViewCell* cell) { return cell->init(); });
}

} // namespace engine
