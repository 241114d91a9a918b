// The details table: its cells, its opening, taps, presses, drags out of it and its touch priority.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/audio/VXAudio.h"
#include "game/play/DetailsCells.h"
#include "game/play/ToolDetailsView.h"
#include "game/support/GameTest.h"

namespace {

using namespace game;
using engine::Color3B;
using engine::Vec2;

// Writes down every call of the table, in order.
struct FakeDelegate : ToolDetailsViewDelegate {
    // The arguments of one tap. They are kept apart from `calls`, which holds just the names of
    // the callbacks, so that order and content can be checked separately.
    struct Click {
        ToolsType tool;
        int cell;
        Color3B color;
        int extra;
    };
    void callBackForTDVClicked(ToolsType tool, int cell, Color3B color, int extra) override {
        clicks.push_back({tool, cell, color, extra});
        calls.push_back("clicked");
    }
    void callBackForTDVStart(ToolsType tool, int cell) override {
        calls.push_back("start");
        startCell = cell;
    }
    void callBackForTDVDraging(ToolDetailDrag* preview, Vec2 from, Vec2 to) override {
        calls.push_back("dragging");
        // A plain pointer that keeps nothing alive. The table drops the preview when the drag
        // ends, so a test that looks at it later has to hold its own reference.
        dragged = preview;
        lastFrom = from;
        lastTo = to;
    }
    void callBackForTDVDragEnd(ToolsType tool, int cell, engine::Rect box) override {
        calls.push_back("dragEnd");
        endCell = cell;
        endBox = box;
    }
    // Begin and end of a stroke write only lastTo, and moves write both points. After a whole
    // stroke lastFrom is therefore still the start of the last move.
    void callBackForTDVBrushBegin(Vec2 p) override {
        calls.push_back("brushBegin");
        lastTo = p;
    }
    void callBackForTDVBrushMove(Vec2 previous, Vec2 current) override {
        calls.push_back("brushMove");
        lastFrom = previous;
        lastTo = current;
    }
    void callBackForTDVBrushEnd(Vec2 p) override {
        calls.push_back("brushEnd");
        lastTo = p;
    }

    std::vector<Click> clicks;
    std::vector<std::string> calls;
    ToolDetailDrag* dragged = nullptr;
    // -1 stands for "not called yet", since 0 is a real cell.
    int startCell = -1, endCell = -1;
    engine::Rect endBox;
    Vec2 lastFrom, lastTo;
};

// A handler standing where the tool bar stands: priority 2, claiming everything.
struct BarProbe : engine::TouchHandler {
    // Returning true claims the touch, so `began` counts each touch that the handlers ahead of
    // this one let through.
    bool onTouchBegan(const engine::Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

class ToolDetailsViewTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs, so it has
        // to cope with a renderer_ that is null.
        ASSERT_TRUE(ensureGl()) << "no headless GL context on this machine";
        renderer_ = std::make_unique<engine::Renderer>();
        engine::RenderTexture::setSharedRenderer(renderer_.get());
        auto& director = engine::Director::instance();
        director.setDesignResolution({768, 1152});
        useSearchPaths({});
        // Which tables have been opened is remembered outside the view objects, and so is the cell
        // data. Without forgetting both, a test would skip the first-opening scroll or see another
        // test's data, depending on the order of the run.
        ToolDetailsView::forgetOpenedTables();
        DetailsCells::purge();
        scene_ = engine::Scene::create();
        director.runWithScene(scene_);
    }
    void TearDown() override {
        // The probe is a member of the fixture, so the dispatcher must not keep a pointer to it.
        // Most tests never register it, and the call then has nothing to remove.
        engine::Director::instance().touchDispatcher().removeHandler(&bar_);
        engine::Director::instance().reset();
        // The pool is drained while the renderer still exists, because nodes and textures are
        // released here.
        engine::AutoreleasePool::shared().drain();
        // The shared pointer is cleared before the renderer is destroyed, or it would be left
        // pointing at freed memory.
        engine::RenderTexture::setSharedRenderer(nullptr);
        renderer_.reset();
        ToolDetailsView::forgetOpenedTables();
        DetailsCells::purge();
        GameTest::TearDown();
    }

    // The build's pictures and data, with `overrides` (absolute folders) searched first.
    void useSearchPaths(std::vector<std::string> overrides) {
        const std::string assets = BELVORA_ASSET_DIR;
        // The build's folders are added behind the overrides. A file in an override folder
        // therefore wins, and everything else still comes from the build.
        overrides.push_back(assets + "/image");
        overrides.push_back(assets + "/datalist");
        engine::FileUtils::instance().setSearchPaths(overrides);
        // Names found earlier are remembered with their paths, so they are forgotten here and
        // looked up again in the new order.
        engine::FileUtils::instance().purgeCachedEntries();
    }

    // A table for `tool`, shown, added to the scene, with the fake delegate, past its opening.
    ToolDetailsView* openTable(ToolsType tool) {
        ToolDetailsView* view = ToolDetailsView::createWithToolsType(tool);
        if (!view) return nullptr;
        view->setDelegate(&delegate_);
        view->showTDV(0);
        scene_->addChild(view, 1);
        // One second covers the slide in and the scroll of a first opening: with a delay of 0.5 s
        // a table is ready within 1.35 s, so without a delay it needs at most 0.85 s.
        runFor(1.0);
        return view;
    }

    static Vec2 cellCentre(ToolDetailsView* view, int index) {
        // Cells exist as nodes only while they are on screen. For any other index the failure is
        // recorded and (0, 0) returned, so the test runs on but is marked as failed.
        engine::TableViewCell* cell = view->getTableView()->cellAtIndex(index);
        if (!cell) {
            ADD_FAILURE() << "cell " << index << " is not on screen";
            return {};
        }
        // The result holds for the scroll position and panel place of this moment and has to be
        // fetched again after either has moved.
        return cell->convertToWorldSpace({cell->contentSize().width / 2, cell->contentSize().height / 2});
    }

    // One finger: down at `from`, through `path`, up at the last point.
    void swipe(Vec2 from, const std::vector<Vec2>& path) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, from);
        for (Vec2 p : path) touches.touchMoved(1, p);
        // The finger lifts exactly at the last point of the path, so lifting adds no movement of
        // its own. An empty path makes a tap.
        touches.touchEnded(1, path.empty() ? from : path.back());
        engine::Director::instance().mainLoop(1.0 / 60.0);
    }
    void tap(Vec2 at) { swipe(at, {}); }

    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the function returns.
        std::ofstream(path) << text;
    }

    std::unique_ptr<engine::Renderer> renderer_;
    engine::Scene* scene_ = nullptr;
    FakeDelegate delegate_;
    BarProbe bar_;
};

TEST_F(ToolDetailsViewTest, KindsCountsAndTheFreshState) {
    struct Case {
        ToolsType tool;
        // The three flags are independent. Hair dye is neither a colour nor an item table and
        // still has a clear cell, while skin is a colour table without one.
        bool color, item, clear;
        int cells; // from detailsCells.plist
        float cellHeight;
    };
    const Case cases[] = {
        {kToolRougeBrush, true, false, true, 11, 135},   {kToolEyebrowBrush2, true, false, true, 11, 135},
        {kToolHairDye, false, false, true, 11, 135},     {kToolHairSpray, true, false, true, 11, 135},
        {kToolSkin, true, false, false, 3, 180},         {kToolEyelashStyle, false, true, false, 9, 135},
        {kToolClothes, false, true, false, 11, 135},
    };
    const auto& director = engine::Director::instance();
    for (const Case& c : cases) {
        ToolDetailsView* view = ToolDetailsView::createWithToolsType(c.tool);
        ASSERT_NE(view, nullptr) << c.tool;
        EXPECT_EQ(view->isColorTable(), c.color) << c.tool;
        EXPECT_EQ(view->isItemTable(), c.item) << c.tool;
        EXPECT_EQ(view->hasClearCell(), c.clear) << c.tool;
        EXPECT_EQ(view->getCellCount(), c.cells) << c.tool;
        EXPECT_EQ(view->cellSizeForTable(view->getTableView()), (engine::Size{130, c.cellHeight})) << c.tool;
        // The window is 540 high, so it shows four cells of 135. The three skin cells of 180 fill
        // it exactly, which leaves that table nothing to scroll.
        EXPECT_EQ(view->getTableView()->viewSize(), (engine::Size{130, 540}));
        EXPECT_EQ(view->getTableView()->position(), (Vec2{19, 50}));
        EXPECT_FALSE(view->isShown());
        // Hidden just off the right edge.
        const float half = view->getPanel()->contentSize().width / 2;
        // The panel is placed by its middle, so half a width beyond the right edge puts its left
        // side exactly on the edge.
        EXPECT_EQ(view->getPanel()->position(),
                  (Vec2{director.visibleOrigin().x + director.visibleSize().width + half, 576}));
        // A fresh table reads cell 1 and is not the clear tool.
        EXPECT_FALSE(view->isClearTool());
        // The order of these checks matters. No cell is chosen until getCurClickedCellIdx is
        // called, and that call itself settles on cell 1, so it is more than a plain getter.
        EXPECT_EQ(view->getChosenCell(), -1);
        EXPECT_EQ(view->getCurClickedCellIdx(), 1);
        EXPECT_EQ(view->getChosenCell(), 1);
    }
}

TEST_F(ToolDetailsViewTest, ClearCellColoursAndFileColours) {
    struct Case {
        ToolsType tool;
        int cell;
        Color3B color;
    };
    // For brush tools cell 0 is the clear cell, and its colour depends on the tool: black for
    // eyebrows and eyelashes, red for lip gloss, white for rouge and hair spray. Skin has no clear
    // cell, so its cell 0 is already a colour from the file.
    const Case cases[] = {
        {kToolEyebrowBrush1, 0, {0, 0, 0}},     {kToolEyelashBrush3, 0, {0, 0, 0}},
        {kToolLipglossBrush, 0, {255, 0, 0}},   {kToolRougeBrush, 0, {255, 255, 255}},
        {kToolHairSpray, 0, {255, 255, 255}},   {kToolRougeBrush, 1, {255, 150, 170}},
        {kToolSkin, 0, {255, 228, 214}},        {kToolSkin, 2, {176, 120, 88}},
    };
    for (const Case& c : cases) {
        ToolDetailsView* view = ToolDetailsView::createWithToolsType(c.tool);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getColor3B(c.cell), c.color) << "tool " << c.tool << " cell " << c.cell;
    }
    // This number picks the frame picture of a colour cell: 4 for lip gloss leads to
    // tdv_color_frame_4.png, and -1 for hair spray to the plain tdv_color_frame.png.
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolRougeBrush), 0);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolEyeshadowBrush3), 1);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolEyelashBrush1), 2);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolEyebrowBrush2), 3);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolLipglossBrush), 4);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolHairSpray), -1);
    EXPECT_EQ(ToolDetailsView::getColorIconIdx(kToolSkin), -1);
}

TEST_F(ToolDetailsViewTest, BrokenDataGivesLoggedSafeDefaults) {
    const std::filesystem::path dir = dataDir() + "override";
    writeFile(dir / "ColorsValues.plist",
              "<plist><dict><key>colVal-1</key><dict>"
              "<key>1</key><string>300|-5|20</string>"
              "<key>2</key><string>1|2</string>"
              "<key>4</key><string>red|green|blue</string>"
              "</dict></dict></plist>");
    writeFile(dir / "detailsCells.plist",
              "<plist><dict><key>1</key><integer>5</integer><key>2</key><string>lots</string>"
              "<key>42</key><integer>100000</integer></dict></plist>");
    // The paths are switched before the first table is created, so that no cell data from the
    // build's files has been read yet.
    useSearchPaths({dir.string()});

    ToolDetailsView* rouge = ToolDetailsView::createWithToolsType(kToolRougeBrush);
    ASSERT_NE(rouge, nullptr);
    EXPECT_EQ(rouge->getCellCount(), 5); // the count comes from the data file
    EXPECT_EQ(rouge->getColor3B(1), (Color3B{255, 0, 20})); // out-of-range numbers are clamped
    // Three kinds of bad entry end in white: cell 2 has two parts instead of three, cell 3 has no
    // entry, and cell 4 has words for numbers.
    for (int cell : {2, 3, 4}) EXPECT_EQ(rouge->getColor3B(cell), (Color3B{255, 255, 255})) << cell;
    EXPECT_TRUE(logged("no colour \"R|G|B\" for cell 2 of table 1"));
    EXPECT_TRUE(logged("no colour \"R|G|B\" for cell 3 of table 1"));

    // No usable count: the table shows what its data can fill (clear cell + the colours present).
    ToolDetailsView* shadow = ToolDetailsView::createWithToolsType(kToolEyeshadowBrush1);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(logged("no usable cell count for table 2"));
    EXPECT_EQ(shadow->getCellCount(), 1); // this file has no colVal-2: only the clear cell
    // A colour may be asked for beyond the cell count. Here cell 1 does not exist, and the answer
    // is again white.
    EXPECT_EQ(shadow->getColor3B(1), (Color3B{255, 255, 255}));
    EXPECT_TRUE(logged("has no \"colVal-2\""));

    // A wild count is refused; the cell pictures present decide (tdv_icon_42_0 .. _10).
    ToolDetailsView* rougeStyle = ToolDetailsView::createWithToolsType(kToolRougeStyle);
    ASSERT_NE(rougeStyle, nullptr);
    EXPECT_EQ(rougeStyle->getCellCount(), 11);
}

TEST_F(ToolDetailsViewTest, ColourCellsShowClearTintedAndMultiColourIcons) {
    ToolDetailsView* view = ToolDetailsView::createWithToolsType(kToolHairSpray);
    ASSERT_NE(view, nullptr);
    // A new table stands at its last cells. Of 11 cells four fit in the window, so cells 0 to 2
    // have no nodes until the table is scrolled to its start.
    view->getTableView()->setContentOffset(view->getTableView()->minContainerOffset());
    auto& cache = engine::TextureCache::instance();
    auto contentOf = [&](int index) {
        engine::TableViewCell* cell = view->getTableView()->cellAtIndex(index);
        // The cast relies on the node with the content tag being a Sprite, in clear cells as well
        // as in colour cells.
        return cell ? static_cast<engine::Sprite*>(cell->getChildByTag(ToolDetailsView::kCellContentTag)) : nullptr;
    };
    engine::Sprite* clear = contentOf(0);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->texture(), cache.addImage("tdv_clear.png"));
    EXPECT_EQ(clear->zOrder(), 10);

    // Cell 1 is 255|120|180: a baked tinted icon (flipped) under the frame.
    engine::Sprite* tinted = contentOf(1);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->texture(), cache.addImage("tdv_cell_frame_zi.png"));
    // In a colour cell the content is a background with exactly two children, the icon at z 1 and
    // the frame at z 2 above it.
    ASSERT_EQ(tinted->childCount(), 2u);
    auto* icon = static_cast<engine::Sprite*>(tinted->children()[0]);
    auto* frame = static_cast<engine::Sprite*>(tinted->children()[1]);
    EXPECT_EQ(frame->texture(), cache.addImage("tdv_color_frame.png"));
    EXPECT_EQ(frame->zOrder(), 2);
    EXPECT_EQ(icon->zOrder(), 1);
    EXPECT_TRUE(icon->isFlipY());
    // The tinted icon is drawn at run time and has no file name to look up, so the test can only
    // show that it is not the plain picture.
    EXPECT_NE(icon->texture(), cache.addImage("tdv_color_icon.png"));

    // Cell 2 is 4|4|4: the multi-colour picture instead of a tint.
    engine::Sprite* multi = contentOf(2);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->childCount(), 2u);
    EXPECT_EQ(static_cast<engine::Sprite*>(multi->children()[0])->texture(), cache.addImage("tdv_mColor4_icon.png"));

    // Brush tables use their numbered frame.
    ToolDetailsView* lips = ToolDetailsView::createWithToolsType(kToolLipglossBrush);
    lips->getTableView()->setContentOffset(lips->getTableView()->minContainerOffset());
    engine::Node* lipCell = lips->getTableView()->cellAtIndex(1)->getChildByTag(ToolDetailsView::kCellContentTag);
    EXPECT_EQ(static_cast<engine::Sprite*>(lipCell->children()[1])->texture(), cache.addImage("tdv_color_frame_4.png"));
}

TEST_F(ToolDetailsViewTest, ItemCellsShowFrameAndPicture) {
    ToolDetailsView* view = ToolDetailsView::createWithToolsType(kToolHat);
    ASSERT_NE(view, nullptr);
    view->getTableView()->setContentOffset(view->getTableView()->minContainerOffset());
    engine::TableViewCell* cell = view->getTableView()->cellAtIndex(2);
    ASSERT_NE(cell, nullptr);
    auto& cache = engine::TextureCache::instance();
    auto* frame = static_cast<engine::Sprite*>(cell->getChildByTag(ToolDetailsView::kCellContentTag));
    // Here the picture is a sibling of the frame with a tag of its own, unlike in a colour cell,
    // where the icon is a child of the content node.
    auto* icon = static_cast<engine::Sprite*>(cell->getChildByTag(ToolDetailsView::kCellIconTag));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(frame->texture(), cache.addImage("tdv_cellFrame.png"));
    EXPECT_EQ(static_cast<engine::Sprite*>(frame->children()[0])->texture(), cache.addImage("tdv_cell_frame_zi.png"));
    EXPECT_EQ(icon->texture(), cache.addImage("tdv_icon_50_2.png"));
    EXPECT_EQ(icon->zOrder(), 10);
    // As siblings they share the cell's coordinates, so equal positions mean the picture is
    // centred on its frame.
    EXPECT_EQ(icon->position(), frame->position());
}

TEST_F(ToolDetailsViewTest, FirstOpeningScrollsOnceAndLaterOpeningsTakeTouchesAtOnce) {
    ToolDetailsView* first = ToolDetailsView::createWithToolsType(kToolRougeStyle);
    ASSERT_NE(first, nullptr);
    engine::TableView* table = first->getTableView();
    // The table starts at its end so that the first opening has something to scroll through on the
    // way to the first cells.
    EXPECT_EQ(table->contentOffset(), table->maxContainerOffset()); // the last cells show
    EXPECT_FALSE(first->isTouchEnabled());
    first->setDelegate(&delegate_);
    first->showTDV(0.5f);
    scene_->addChild(first);
    EXPECT_TRUE(first->isShown());
    // 0.5 s of delay and 0.25 s of sliding: the panel has arrived, but the scroll is still running
    // and touches stay off.
    runFor(0.5 + 0.25);
    EXPECT_EQ(first->getPanel()->position(), first->shownPlace());
    EXPECT_FALSE(first->isTouchEnabled()); // still scrolling
    EXPECT_NE(table->contentOffset(), table->minContainerOffset());
    runFor(0.6);
    EXPECT_EQ(table->contentOffset(), table->minContainerOffset()); // the first cells show
    EXPECT_TRUE(first->isTouchEnabled());
    // The opening is remembered per tool and not per view, which is why the second table further
    // down opens without scrolling.
    EXPECT_TRUE(ToolDetailsView::isTableOpened(kToolRougeStyle));
    EXPECT_FALSE(ToolDetailsView::isTableOpened(kToolPupil));
    EXPECT_NE(VXAudio::sound.findConParam("Common:choose_02"), nullptr);

    // Closing: slides out in 0.25 s, then the layer is gone.
    EXPECT_FLOAT_EQ(first->removeTDV(), 0.5f);
    runFor(0.25);
    // The table was the scene's one child. From here on `first` and `table` must not be used any
    // more.
    EXPECT_EQ(scene_->childCount(), 0u);

    // The play scene left and entered again: a new table of the same tool opens at once.
    ToolDetailsView* again = ToolDetailsView::createWithToolsType(kToolRougeStyle);
    again->showTDV(0);
    scene_->addChild(again);
    // Two frames are far too short for a slide or a scroll, so the offset and the touch state must
    // have been set directly on opening.
    runFrames(2);
    EXPECT_EQ(again->getTableView()->contentOffset(), again->getTableView()->minContainerOffset());
    EXPECT_TRUE(again->isTouchEnabled());
}

TEST_F(ToolDetailsViewTest, HidingAndShowingAgain) {
    ToolDetailsView* view = openTable(kToolLipglossBrush);
    ASSERT_NE(view, nullptr);
    // Hiding moves the panel out but keeps the layer and its state, unlike removeTDV, which takes
    // the layer off the scene.
    view->setCurVisible(false);
    EXPECT_FALSE(view->isShown());
    runFor(0.25);
    EXPECT_EQ(view->getPanel()->position(), view->hiddenPlace());
    view->setCurVisible(false); // no change: nothing runs
    EXPECT_EQ(view->getPanel()->numberOfRunningActions(), 0u);
    view->setCurVisible(true);
    runFor(0.25);
    EXPECT_EQ(view->getPanel()->position(), view->shownPlace());
    // Showing again needs just the 0.25 s slide. The first-opening scroll is not repeated, so
    // touches are back as soon as the panel stands.
    EXPECT_TRUE(view->isTouchEnabled());
}

TEST_F(ToolDetailsViewTest, TapChoosesACellAndMarksIt) {
    ToolDetailsView* view = openTable(kToolRougeBrush);
    ASSERT_NE(view, nullptr);
    tap(cellCentre(view, 2));
    ASSERT_EQ(delegate_.clicks.size(), 1u);
    EXPECT_EQ(delegate_.clicks[0].tool, kToolRougeBrush);
    EXPECT_EQ(delegate_.clicks[0].cell, 2);
    EXPECT_EQ(delegate_.clicks[0].color, view->getColor3B(2));
    EXPECT_EQ(delegate_.clicks[0].extra, -1);
    EXPECT_EQ(view->getCurClickedCellIdx(), 2);
    EXPECT_EQ(view->getCurColor(), view->getColor3B(2));
    auto& cache = engine::TextureCache::instance();
    ASSERT_NE(view->getTip(), nullptr);
    EXPECT_EQ(view->getTipCell(), 2);
    // The mark is a child of the cell's own node, so it scrolls with the cell.
    EXPECT_EQ(view->getTip()->parent(), view->getTableView()->cellAtIndex(2));
    EXPECT_EQ(view->getTip()->texture(), cache.addImage("tdv_color_seledTip.png"));
    EXPECT_EQ(view->getTip()->zOrder(), 5);

    // The clear cell: erases, with its own mark above the clear picture.
    tap(cellCentre(view, 0));
    EXPECT_TRUE(view->isClearTool());
    // The white comes from the clear cell of the rouge table. Code that receives the click has to
    // ask isClearTool, because the colour alone does not say that the tool erases.
    EXPECT_EQ(delegate_.clicks.back().color, (Color3B{255, 255, 255}));
    EXPECT_EQ(view->getTipCell(), 0);
    EXPECT_EQ(view->getTip()->texture(), cache.addImage("tdv_clear_seledTip.png"));
    // The clear picture lies at z 10, so the mark needs 11 to be seen. The 5 used on a colour cell
    // would put it behind.
    EXPECT_EQ(view->getTip()->zOrder(), 11);
    EXPECT_EQ(view->getTableView()->cellAtIndex(2)->childCount(), 1u); // the old mark is gone
}

TEST_F(ToolDetailsViewTest, ItemTapsPassWhiteAndTheMarkFollowsItsCellThroughScrolling) {
    ToolDetailsView* view = openTable(kToolNecklace);
    ASSERT_NE(view, nullptr);
    tap(cellCentre(view, 1));
    ASSERT_EQ(delegate_.clicks.size(), 1u);
    // Item tables have no colours, so white is passed as a neutral value.
    EXPECT_EQ(delegate_.clicks[0].color, (Color3B{255, 255, 255}));
    engine::TableView* table = view->getTableView();
    table->setContentOffset(table->maxContainerOffset()); // cell 1 scrolls away
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    table->setContentOffset(table->minContainerOffset()); // and back
    ASSERT_NE(table->cellAtIndex(1), nullptr);
    // The node of cell 1 went away with the scroll. The mark therefore has to be attached again to
    // whatever node now stands for the cell, found by its index.
    EXPECT_EQ(view->getTip()->parent(), table->cellAtIndex(1));
}

TEST_F(ToolDetailsViewTest, PressDimsTheCellUntilTheTouchEnds) {
    ToolDetailsView* view = openTable(kToolPupil);
    ASSERT_NE(view, nullptr);
    auto& touches = engine::Director::instance().touchDispatcher();
    // The pointer stays good for the whole test because nothing scrolls between press and release.
    engine::TableViewCell* cell = view->getTableView()->cellAtIndex(1);
    touches.touchBegan(1, cellCentre(view, 1));
    for (engine::Node* child : cell->children()) EXPECT_EQ(child->opacity(), 180);
    touches.touchEnded(1, cellCentre(view, 1));
    for (engine::Node* child : cell->children()) EXPECT_EQ(child->opacity(), 255);
}

TEST_F(ToolDetailsViewTest, PreviewsByToolAndCell) {
    struct Case {
        ToolsType tool;
        int cell;
        const char* picture; // null: no preview
        float scale;
        Vec2 anchor;
    };
    // Cell 0 gives no preview for hats and hair styles but does for clothes. The hair style reuses
    // its cell picture at 1.5 times the size and is held at the middle of its lower edge; the
    // other previews shown have pictures of their own.
    const Case cases[] = {
        {kToolRougeStyle, 3, "mods_rouge_3.png", 1, {0.5f, 0.5f}},
        {kToolEarring, 2, "mods_er_2.png", 1, {0.5f, 0.5f}},
        {kToolHairStyle, 2, "tdv_icon_49_2.png", 1.5f, {0.5f, 0}},
        {kToolClothes, 0, "mods_colthes_0.png", 0.5f, {0.5f, 0.5f}},
        {kToolHat, 0, nullptr, 0, {}},
        {kToolHairStyle, 0, nullptr, 0, {}},
        {kToolSkin, 1, nullptr, 0, {}},
    };
    auto& touches = engine::Director::instance().touchDispatcher();
    for (const Case& c : cases) {
        ToolDetailsView* view = openTable(c.tool);
        ASSERT_NE(view, nullptr);
        // The preview is made as soon as the finger lands, before any move, so it can be examined
        // without dragging.
        touches.touchBegan(1, cellCentre(view, c.cell));
        ToolDetailDrag* preview = view->getDragPreview();
        if (!c.picture) {
            EXPECT_EQ(preview, nullptr) << c.tool << " cell " << c.cell;
        } else {
            ASSERT_NE(preview, nullptr) << c.tool << " cell " << c.cell;
            EXPECT_EQ(preview->texture(), engine::TextureCache::instance().addImage(c.picture)) << c.picture;
            EXPECT_EQ(preview->getToolType(), c.tool);
            EXPECT_EQ(preview->getIdx(), c.cell);
            EXPECT_FLOAT_EQ(preview->scale(), c.scale);
            EXPECT_EQ(preview->anchorPoint(), c.anchor);
        }
        touches.touchEnded(1, cellCentre(view, c.cell));
        // Lifting the finger without a drag has to drop the preview again, or it would stay behind
        // for the next press.
        EXPECT_EQ(view->getDragPreview(), nullptr);
        // The next case opens its table in the same place, so this one must be gone to leave it
        // the touches.
        view->removeFromParent();
    }
}

TEST_F(ToolDetailsViewTest, DraggingAnItemLeftLiftsItsPreviewOutOfTheTable) {
    ToolDetailsView* view = openTable(kToolHat);
    ASSERT_NE(view, nullptr);
    const Vec2 start = cellCentre(view, 1);
    auto& touches = engine::Director::instance().touchDispatcher();
    touches.touchBegan(1, start);
    touches.touchMoved(1, start + Vec2{-5, 0}); // below 7/160 inch: still in the table
    EXPECT_TRUE(delegate_.calls.empty());
    touches.touchMoved(1, start + Vec2{-20, 2});
    // The reference keeps the preview alive after the table lets go of it, so that its missing
    // parent can be checked at the end.
    engine::RefPtr<ToolDetailDrag> preview = view->getDragPreview();
    ASSERT_NE(preview.get(), nullptr);
    EXPECT_EQ(preview->parent(), view);
    EXPECT_EQ(preview->zOrder(), 88);
    EXPECT_EQ(preview->position(), (start + Vec2{-20, 2}));
    // The move that lifts the preview reports just the start. Dragging is reported from the
    // following move on.
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(delegate_.startCell, 1);
    // The table stops taking touches during the drag, so it does not scroll under the finger. This
    // must be undone when the drag ends, as checked below.
    EXPECT_FALSE(view->getTableView()->isTouchEnabled());
    // Lifting the preview also ends the press, so the dimming of the cell is taken back at once
    // and not at finger up.
    for (engine::Node* child : view->getTableView()->cellAtIndex(1)->children()) EXPECT_EQ(child->opacity(), 255);

    touches.touchMoved(1, {300, 600});
    EXPECT_EQ(delegate_.dragged, preview.get());
    EXPECT_EQ(delegate_.lastFrom, (start + Vec2{-20, 2}));
    EXPECT_EQ(delegate_.lastTo, (Vec2{300, 600}));
    touches.touchEnded(1, {320, 610});
    // The finger lifts at (320, 610) and not at the last move's (300, 600). That final step is
    // reported as a second dragging before the end, so the receiver gets the whole way.
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"start", "dragging", "dragging", "dragEnd"}));
    EXPECT_EQ(delegate_.endCell, 1);
    // The box passed at the end is centred on the point where the finger lifted.
    EXPECT_EQ(delegate_.endBox.center(), (Vec2{320, 610}));
    EXPECT_EQ(view->getDragPreview(), nullptr);
    EXPECT_EQ(preview->parent(), nullptr);
    EXPECT_TRUE(view->getTableView()->isTouchEnabled());
    EXPECT_TRUE(delegate_.clicks.empty()); // a drag is not a tap
}

TEST_F(ToolDetailsViewTest, DraggingAnItemRightOrVerticallyDropsThePreviewAndScrolls) {
    ToolDetailsView* view = openTable(kToolHat);
    ASSERT_NE(view, nullptr);
    const Vec2 start = cellCentre(view, 1);
    // A move to the right is long enough to decide the press, but in the wrong direction, so no
    // callback comes at all.
    swipe(start, {start + Vec2{30, 0}});
    EXPECT_TRUE(delegate_.calls.empty());

    const Vec2 before = view->getTableView()->contentOffset();
    auto& touches = engine::Director::instance().touchDispatcher();
    touches.touchBegan(1, start);
    touches.touchMoved(1, start + Vec2{0, 20});
    // The first move decides the press: going straight up gives it to the table for scrolling and
    // drops the preview.
    EXPECT_EQ(view->getDragPreview(), nullptr);
    touches.touchMoved(1, start + Vec2{-40, 60}); // once dropped, a later left move lifts nothing
    touches.touchEnded(1, start + Vec2{-40, 60});
    EXPECT_TRUE(delegate_.calls.empty());
    EXPECT_NE(view->getTableView()->contentOffset(), before); // the table scrolled
}

TEST_F(ToolDetailsViewTest, DraggingAColourLeftBrushesFromTheTable) {
    ToolDetailsView* view = openTable(kToolEyeshadowBrush2);
    ASSERT_NE(view, nullptr);
    const Vec2 start = cellCentre(view, 3);
    swipe(start, {start + Vec2{-10, 1}, start + Vec2{-60, 5}, start + Vec2{-200, 40}});
    // The first move of 10 points starts the stroke and the other two are moves. Unlike in the
    // item drag, the finger lifts where it last was, so no additional move comes before the end.
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"brushBegin", "brushMove", "brushMove", "brushEnd"}));
    EXPECT_EQ(delegate_.lastFrom, (start + Vec2{-60, 5}));
    EXPECT_EQ(delegate_.lastTo, (start + Vec2{-200, 40}));
    // Starting a stroke also chooses the cell and marks it, although no click is reported.
    EXPECT_EQ(view->getCurClickedCellIdx(), 3);
    EXPECT_EQ(view->getTipCell(), 3);
    EXPECT_FALSE(view->isTableBrushing());
    EXPECT_TRUE(view->getTableView()->isTouchEnabled());
    EXPECT_TRUE(delegate_.clicks.empty());
}

TEST_F(ToolDetailsViewTest, AColourPressOtherThanLeftEndsThePressForGood) {
    ToolDetailsView* view = openTable(kToolEyeshadowBrush2);
    ASSERT_NE(view, nullptr);
    const Vec2 start = cellCentre(view, 2);
    // The first move goes down, which makes the press a scroll. The later move left by 80 must not
    // turn it into a stroke.
    swipe(start, {start + Vec2{0, -30}, start + Vec2{-80, -30}});
    EXPECT_TRUE(delegate_.calls.empty());
    runFor(1.0); // the table springs back
    // A tap leaves no press behind: a later touch on the panel's frame cannot start a stroke.
    tap(cellCentre(view, 1));
    // (10, 20) lies on the panel but outside the table, which begins at (19, 50), so there is no
    // cell under the finger.
    const Vec2 frame = view->getPanel()->convertToWorldSpace({10, 20});
    swipe(frame, {frame + Vec2{-40, 0}});
    // The one entry comes from the tap. A press left over from it would have added a brushBegin
    // during the swipe.
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"clicked"}));
}

TEST_F(ToolDetailsViewTest, TheSkinTableCanOnlyBeTapped) {
    ToolDetailsView* view = openTable(kToolSkin);
    ASSERT_NE(view, nullptr);
    const Vec2 start = cellCentre(view, 2);
    // Skin is a colour table, yet a clear move to the left starts no stroke, so isColorTable alone
    // does not say whether a table can brush.
    swipe(start, {start + Vec2{-30, 0}, start + Vec2{-90, 0}});
    EXPECT_TRUE(delegate_.calls.empty());
    tap(cellCentre(view, 0));
    ASSERT_EQ(delegate_.clicks.size(), 1u);
    EXPECT_EQ(delegate_.clicks[0].cell, 0);
    EXPECT_EQ(delegate_.clicks[0].color, (Color3B{255, 228, 214}));
}

TEST_F(ToolDetailsViewTest, PanelTouchesNeverReachTheToolBarBehind) {
    ToolDetailsView* view = openTable(kToolRougeStyle);
    ASSERT_NE(view, nullptr);
    // The probe would claim any touch that gets as far as priority 2, so a count of 0 means the
    // table and its panel were asked first and took it.
    engine::Director::instance().touchDispatcher().addTargetedHandler(&bar_, 2, true);
    engine::Director::instance().mainLoop(1.0 / 60.0);
    tap(cellCentre(view, 1));
    // (5, 5) is outside the table's own area, so here the panel itself has to claim the touch.
    tap(view->getPanel()->convertToWorldSpace({5, 5})); // the panel's edge, no cell
    EXPECT_EQ(bar_.began, 0);
    tap({100, 600}); // off the panel
    // This also proves that the probe was registered at all; otherwise the 0 above would mean
    // nothing.
    EXPECT_EQ(bar_.began, 1);
}

TEST_F(ToolDetailsViewTest, MarkingTheUsedCellWaitsLongerTheFirstTime) {
    // This table is created but never shown, so its tool still counts as unopened.
    ToolDetailsView* fresh = ToolDetailsView::createWithToolsType(kToolLipglossBrush);
    scene_->addChild(fresh);
    // Reading the index is what chooses cell 1 on a fresh table, so it comes before
    // clickCurUsedCell.
    EXPECT_EQ(fresh->getCurClickedCellIdx(), 1);
    // Cell 1 is scrolled into view, as a new table shows its last cells.
    fresh->getTableView()->setContentOffset(fresh->getTableView()->minContainerOffset());
    fresh->clickCurUsedCell();
    // The two waits close in on the delay: no mark after 0.9 s, a mark by 1.05 s.
    runFor(0.9);
    EXPECT_EQ(fresh->getTip(), nullptr);
    runFor(0.15);
    EXPECT_EQ(fresh->getTipCell(), 1);
    fresh->clickCurUsedCell(); // already marked: nothing more
    fresh->removeFromParent();

    // openTable runs the complete first opening, after which the tool counts as opened and the
    // wait drops to at most 0.12 s.
    ToolDetailsView* opened = openTable(kToolLipglossBrush);
    // Called for its effect and not for its result: it chooses cell 1, the one to be marked.
    opened->getCurClickedCellIdx();
    opened->clickCurUsedCell();
    runFor(0.12);
    EXPECT_EQ(opened->getTipCell(), 1);
}

} // namespace
