/*
 * Runs a table view against a small data source and checks which cells exist, where they stand and
 * which delegate calls a touch produces. The fixture puts the table into a running scene, and
 * touches go in through the director's dispatcher. One object serves as data source and delegate,
 * so a test can change the cell count or size, reload, and then read the number of cells made or
 * the log of calls. Positions are compared in world space, where y grows upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// Cells of 100 × 50 (or 50 × 100 sideways) that reuse what the table hands back; counts the
// cells it had to make and logs the delegate calls.
struct Cells : TableViewDataSource, TableViewDelegate {
    Size cellSizeForTable(TableView*) override { return cellSize; }
    int numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, int) override {
        // A null result means there is no spare cell to reuse, and only then is one made and
        // counted. The index argument goes unused: the table gives the cell its index after this
        // returns.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { log.push_back("touched " + std::to_string(cell->index())); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { log.push_back("highlight " + std::to_string(cell->index())); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { log.push_back("unhighlight " + std::to_string(cell->index())); }

    Size cellSize{100, 50};
    int count = 20;
    int made = 0;
    Log log;
};

// A 100 × 200 table at (300, 400): four cells fit.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is shared by the whole process, so each test starts by clearing what an
        // earlier one may have left in it.
        director.reset();
        director.setDesignResolution({768, 1152});
        scene = Scene::create();
        director.runWithScene(scene);
    }
    // The table was given a pointer to `cells`, a member of this fixture. Resetting here comes
    // before the members are destroyed.
    void TearDown() override { director.reset(); }

    TableView* addTable(ScrollDirection direction = ScrollDirection::Vertical) {
        TableView* table = TableView::create(&cells, {100, 200});
        table->setDirection(direction);
        table->setDelegate(&cells);
        table->setPosition({300, 400});
        // Loaded once direction and delegate are set, so the cells are laid out for the right
        // direction.
        table->reloadData();
        scene->addChild(table);
        return table;
    }
    std::vector<int> indexesInView(TableView* table) const {
        std::vector<int> found;
        // The expected lists are in ascending order, so this relies on cellsInView() being ordered
        // by index.
        for (const auto& [index, cell] : table->cellsInView()) found.push_back(index);
        return found;
    }
    Vec2 worldCorner(TableView* table, int index) const {
        // The index must be in view: cellAtIndex() gives null for others, and the result is used
        // unchecked.
        return table->container()->convertToWorldSpace(table->cellAtIndex(index)->position());
    }
    TouchDispatcher& touches() { return director.touchDispatcher(); }

    Director& director = Director::instance();
    Scene* scene = nullptr;
    Cells cells;
};

TEST_F(TableViewTest, AVerticalTableShowsCellZeroAtTheTopAndOnlyTheCellsInView) {
    TableView* table = addTable();
    EXPECT_EQ(table->cellCount(), 20);
    // 20 cells × 50 = 1000 high.
    EXPECT_EQ(table->containerSize(), (Size{100, 1000}));
    EXPECT_EQ(indexesInView(table), (std::vector<int>{0, 1, 2, 3}));
    // The table's top edge is at 400 + 200 = 600, so cell 0, 50 high, has its lower corner at 550.
    // Cell 3 is three cells lower, at 550 − 150 = 400.
    EXPECT_EQ(worldCorner(table, 0), (Vec2{300, 550}));
    EXPECT_EQ(worldCorner(table, 3), (Vec2{300, 400}));
    EXPECT_EQ(table->cellAtIndex(1)->contentSize(), (Size{100, 50}));
    EXPECT_EQ(table->cellAtIndex(4), nullptr);

    // The largest offset shows the last cells.
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(indexesInView(table), (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(worldCorner(table, 19), (Vec2{300, 400}));
}

TEST_F(TableViewTest, FillOrdersAndDirectionsPlaceCellZeroFirst) {
    TableView* bottomUp = addTable();
    // Changed on a table already loaded and with no reload in between, so the setter has to place
    // the cells anew by itself.
    bottomUp->setVerticalFillOrder(TableFillOrder::BottomUp);
    EXPECT_EQ(worldCorner(bottomUp, 0), (Vec2{300, 400}));
    EXPECT_EQ(worldCorner(bottomUp, 1), (Vec2{300, 450}));

    cells.cellSize = {50, 200};
    TableView* sideways = addTable(ScrollDirection::Horizontal);
    EXPECT_EQ(sideways->containerSize(), (Size{1000, 200}));
    // The view is 100 wide and each cell 50, so two fit; the second starts at 300 + 50 = 350.
    EXPECT_EQ(indexesInView(sideways), (std::vector<int>{0, 1}));
    EXPECT_EQ(worldCorner(sideways, 1), (Vec2{350, 400}));
}

TEST_F(TableViewTest, AFewCellsSitAtTheTopAndAReloadKeepsTheOffsetInBounds) {
    cells.count = 2;
    TableView* table = addTable();
    // Two cells are only 100 high in a view of 200. They hang from the top, and the empty space
    // stays below them.
    EXPECT_EQ(worldCorner(table, 0), (Vec2{300, 550}));
    EXPECT_EQ(worldCorner(table, 1), (Vec2{300, 500}));

    cells.count = 20;
    table->reloadData();
    table->setContentOffset(table->maxContainerOffset());
    // The table is scrolled to its end when the content shrinks from 1000 to 6 × 50 = 300. The old
    // position must be pulled back to the new limit, which shows the last four cells, 2 to 5.
    cells.count = 6;
    table->reloadData();
    EXPECT_EQ(table->contentOffset(), table->maxContainerOffset());
    EXPECT_EQ(indexesInView(table), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(TableViewTest, ScrollingReusesCellsSoNoMoreExistThanFitPlusOne) {
    TableView* table = addTable();
    // From 200 − 1000 = −800, with cell 0 at the top, up to 0, with the last cell at the bottom.
    // Steps of 7 don't divide 50, so most stops cut through cells: parts of two and three whole
    // ones make five.
    for (float y = table->minContainerOffset().y; y <= 0; y += 7) {
        table->setContentOffset({0, y});
        ASSERT_LE(table->cellsInView().size(), 5u) << "offset " << y;
        // A reused cell carried another index before, so the table has to renumber it each time it
        // comes back.
        for (const auto& [index, cell] : table->cellsInView())
            ASSERT_EQ(cell->index(), index) << "offset " << y;
    }
    EXPECT_LE(cells.made, 5);
    EXPECT_EQ(indexesInView(table).back(), 19);
}

TEST_F(TableViewTest, ATapTouchesTheCellUnderItAndADragDoesNot) {
    TableView* table = addTable();
    touches().touchBegan(1, {350, 520}); // the second cell from the top
    // Two points of movement each way still count as a tap, so a slightly unsteady finger touches
    // the cell.
    touches().touchMoved(1, {352, 522});
    touches().touchEnded(1, {352, 522});
    EXPECT_EQ(cells.log, (Log{"highlight 1", "unhighlight 1", "touched 1"}));

    cells.log.clear();
    const Vec2 before = table->contentOffset();
    touches().touchBegan(1, {350, 420});
    // Moves 60 points upwards in steps of 5. Once this counts as a drag, cell 3 loses its
    // highlight and lifting the finger no longer touches it.
    for (float y = 425; y <= 480; y += 5) touches().touchMoved(1, {350, y});
    touches().touchEnded(1, {350, 480});
    EXPECT_EQ(cells.log, (Log{"highlight 3", "unhighlight 3"}));
    EXPECT_NE(table->contentOffset(), before);

    cells.log.clear();
    // The drag moved the content, so the old offset is restored to bring cell 1 back under the
    // same point.
    table->setContentOffset(before);
    touches().touchBegan(1, {350, 520});
    touches().touchCancelled(1, {350, 520});
    EXPECT_EQ(cells.log, (Log{"highlight 1", "unhighlight 1"}));
}

TEST_F(TableViewTest, UpdateCellAtIndexAsksTheDataSourceAgain) {
    TableView* table = addTable();
    TableViewCell* old = table->cellAtIndex(2);
    old->setName("old");
    table->updateCellAtIndex(2);
    TableViewCell* fresh = table->cellAtIndex(2);
    // The test doesn't ask for a different object, since the data source may get the old cell back
    // through dequeueCell(). What matters is that the cell is numbered, attached and placed again:
    // 600 − 3 × 50 = 450.
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->index(), 2);
    EXPECT_EQ(fresh->parent(), table->container());
    EXPECT_EQ(worldCorner(table, 2), (Vec2{300, 450}));
    table->updateCellAtIndex(10); // not in view: nothing to do
    EXPECT_EQ(table->cellAtIndex(10), nullptr);
}

} // namespace
