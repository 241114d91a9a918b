// Tool pages, tool icons, page dots and the drag picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "game/play/PageSprite.h"
#include "game/play/ToolDetailDrag.h"
#include "game/play/ToolIconSprite.h"
#include "game/play/ToolsType.h"

namespace {

using namespace game;
using engine::Vec2;

// Frame counts below turn into seconds through this step: 15 frames are 0.25 s and 12 frames are
// 0.2 s.
constexpr double kFrame = 1.0 / 60.0;

// ---- Tool pages ---------------------------------------------------------------------------

std::string pagesFile(const std::string& pages) {
    // The text is inserted as it is, so it must be well-formed XML itself. That also lets a test
    // put entries between the pages that are not pages.
    return "<plist><dict><key>page</key><array>" + pages + "</array></dict></plist>";
}

// Empty `keys` make a page without conditions. Empty `tools` make an empty array, not a missing
// one.
std::string page(const std::string& keys, const std::string& tools) {
    return "<dict>" + keys + "<key>tools</key><array>" + tools + "</array></dict>";
}

// The position is passed as text so that a test can hand in something unreadable. `extra` takes
// whole key and value pairs, such as a child entry.
std::string tool(int type, const std::string& position, const std::string& extra = "") {
    return "<dict><key>type</key><integer>" + std::to_string(type) + "</integer><key>position</key><string>" +
           position + "</string>" + extra + "</dict>";
}

// Reduces each page to one number, 0 for a page without tools, so that a single comparison checks
// both which pages are shown and their order.
std::vector<int> firstToolOfEachPage(const std::vector<ToolPage>& pages) {
    std::vector<int> firsts;
    for (const ToolPage& p : pages) firsts.push_back(p.tools.empty() ? 0 : static_cast<int>(p.tools.front().type));
    return firsts;
}

// Every page marks itself with its first tool's number.
const std::string kPages = pagesFile(
    page("", tool(1, "{0, 0}")) +                                                               // no keys
    page("<key>isOnlyShowFree</key><string>true</string>", tool(2, "{0, 0}")) +                  // free only
    page("<key>isOnlyShowFree</key><string>false</string><key>minShowLevel</key><integer>3</integer>",
         tool(3, "{0, 0}")) +                                                                    // from level 3
    "<string>not a page</string>" +                                                              // skipped
    page("<key>isOnlyShowFree</key><string>0</string><key>minShowLevel</key><string>2</string>",
         tool(4, "{0, 0}")) +                                                                    // from level 2
    page("<key>isOnlyShowFree</key><true/>", tool(5, "{0, 0}")) +                                // free only
    page("<key>isOnlyShowFree</key><string>yes</string>", tool(6, "{0, 0}")) +                   // any other text: free only
    page("<key>isOnlyShowFree</key><string></string>", tool(7, "{0, 0}")));                      // empty: false

TEST(ToolPagesTest, ModeChoosesPagesByTheirKeys) {
    const engine::ValueMap root = engine::PropertyList::parseDictionary(kPages);
    struct Case {
        int mode;
        std::vector<int> shown;
    };
    // The mode is a level index counted from 0, so a page with minShowLevel n appears from mode n
    // - 1 on: page 4 asks for level 2 and shows from mode 1. Mode -1 ignores both keys.
    const Case cases[] = {
        {-1, {1, 2, 3, 4, 5, 6, 7}}, // free mode shows everything
        {0, {1, 7}},                 // level 1
        {1, {1, 4, 7}},              // level 2
        {2, {1, 3, 4, 7}},           // level 3: minShowLevel 3 from index 2 on
        {17, {1, 3, 4, 7}},
    };
    for (const Case& c : cases) {
        const std::vector<ToolPage> pages = readToolPages(root, c.mode);
        EXPECT_EQ(firstToolOfEachPage(pages), c.shown) << "mode " << c.mode;
        // Numbers are given after the choice of pages, without gaps. In mode 0 the page marked 7
        // gets number 2, although it is the eighth entry of the array.
        for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].number, int(i) + 1);
    }
}

TEST(ToolPagesTest, ReadsToolsAndChildPositionsAndSkipsBrokenEntries) {
    // The capture has to exist before the pages are read, because the messages are written during
    // reading.
    testsupport::LogCapture logs;
    // Five entries stand on the first page. The bare integer and the dictionary without a type are
    // dropped, while tool 56 with its unreadable position is kept, which leaves three.
    const engine::ValueMap root = engine::PropertyList::parseDictionary(pagesFile(
        page("", tool(20, "{-124, 6}") + "<integer>5</integer>" +
                     tool(10, "{248, 6}", "<key>child</key><dict><key>position</key><string>{65, 70}</string></dict>") +
                     "<dict><key>position</key><string>{0, 0}</string></dict>" + tool(56, "somewhere")) +
        page("", "")));
    const std::vector<ToolPage> pages = readToolPages(root, -1);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].tools.size(), 3u);
    EXPECT_EQ(pages[0].tools[0].type, kToolLipglossBrush);
    EXPECT_EQ(pages[0].tools[0].position, (Vec2{-124, 6}));
    EXPECT_EQ(pages[0].tools[0].childPosition, "");
    // Unlike the tool's own position, the child position stays text here; the icon reads it when
    // it is created.
    EXPECT_EQ(pages[0].tools[1].childPosition, "{65, 70}");
    EXPECT_EQ(pages[0].tools[2].position, (Vec2{0, 0})); // unreadable position: page centre
    EXPECT_TRUE(logs.contains("without a readable \"type\""));
    EXPECT_TRUE(logs.contains("unreadable position 'somewhere'"));
    EXPECT_TRUE(pages[1].tools.empty()); // a page without tools still counts
}

TEST(ToolPagesTest, NoShownPageGivesOneEmptyPage) {
    const engine::ValueMap freeOnly =
        engine::PropertyList::parseDictionary(pagesFile(page("<key>isOnlyShowFree</key><string>true</string>", tool(63, "{0, 0}"))));
    // There are two ways to end up with nothing to show: the one page is for free mode only, or
    // the data has no page list at all. Both must still give a page numbered 1.
    for (const engine::ValueMap& root : {freeOnly, engine::ValueMap{}}) {
        const std::vector<ToolPage> pages = readToolPages(root, 0);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].number, 1);
        EXPECT_TRUE(pages[0].tools.empty());
    }
}

TEST(ToolPagesTest, PointTexts) {
    struct Case {
        const char* text;
        bool ok;
        Vec2 point;
    };
    // Both braces and the comma are required, and spaces may stand around the parts. Text left
    // over after the closing brace makes the whole point unreadable.
    const Case cases[] = {
        {"{-248, 6}", true, {-248, 6}}, {" { 1.5 ,2 } ", true, {1.5f, 2}}, {"{0,0}", true, {0, 0}},
        {"{1, 2", false, {}},           {"1, 2", false, {}},               {"", false, {}},
        {"{a, b}", false, {}},          {"{1, 2} x", false, {}},           {"{1 2}", false, {}},
    };
    for (const Case& c : cases) {
        // The start value differs from every expected point, so a function that reports success
        // without writing the point is caught, even for {0, 0}.
        Vec2 point{-1, -1};
        EXPECT_EQ(ToolIconSprite::pointFromText(c.text, point), c.ok) << c.text;
        // After a failure the point is not compared, so callers should not count on what it holds
        // then.
        if (c.ok) {
            EXPECT_EQ(point, c.point) << c.text;
        }
    }
    Vec2 point;
    EXPECT_FALSE(ToolIconSprite::pointFromText(nullptr, point));
}

TEST(ToolsTypeTest, KindsAndTableNumbers) {
    // Three ranges are probed at their ends: 1 to 9 are dragged, 10 to 49 are dragged and brush,
    // 50 to 66 are tapped. Moving a tool number across an end changes how it is handled.
    EXPECT_TRUE(isDragTool(1) && isDragTool(9) && !isDragTool(10) && !isDragTool(0));
    EXPECT_TRUE(isDragAndBrushTool(10) && isDragAndBrushTool(49) && !isDragAndBrushTool(50));
    EXPECT_TRUE(isTapTool(50) && isTapTool(66) && !isTapTool(49));
    // Table numbers are not tool numbers. The skin tool is number 50 but uses table 0, so one must
    // not be passed for the other.
    EXPECT_EQ(detailsTableNumber(kToolSkin), 0);
    EXPECT_EQ(detailsTableNumber(kToolRougeBrush), 1);
    EXPECT_EQ(detailsTableNumber(kToolHairSpray), 13);
    EXPECT_EQ(detailsTableNumber(kToolRougeStyle), 42);
    EXPECT_EQ(detailsTableNumber(kToolClothes), 53);
    // The tools with a table do not form one unbroken range: 21 and 62 have one, 23 lies between
    // them and has none.
    EXPECT_TRUE(hasDetailsTable(21) && hasDetailsTable(62) && !hasDetailsTable(1) && !hasDetailsTable(23) &&
                !hasDetailsTable(63));
}

// ---- Sprites on the real pictures -----------------------------------------------------------

class ToolSpriteTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        engine::Director::instance().reset();
        // Asset root and search paths are global. They are saved before being changed, so that
        // TearDown can give them back to the tests that follow.
        savedRoot_ = engine::FileUtils::instance().assetRoot();
        savedPaths_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
        engine::FileUtils::instance().setSearchPaths({"image", "datalist"});
        // The scene comes after the paths are set, so that whatever is put on it finds the real
        // pictures.
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::FileUtils::instance().setAssetRoot(savedRoot_);
        engine::FileUtils::instance().setSearchPaths(savedPaths_);
        // Drained last, so that objects left in the pool by the test are released now and do not
        // live on into the next one.
        engine::AutoreleasePool::shared().drain();
    }
    static void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(kFrame);
    }
    // An icon standing on the scene the way the tool bar places one without a child part.
    ToolIconSprite* iconOnPage(ToolsType type, Vec2 at, const char* child = "") {
        ToolIconSprite* icon = ToolIconSprite::create(type, child);
        if (!icon) return nullptr;
        icon->setPosition(at);
        // Without a part the icon itself is dragged, so its rest place is its place on the page,
        // known only after setPosition. With a part the rest place lies inside the icon and create
        // has already set it.
        if (!icon->getChildPart()) icon->setOrginPs(at);
        scene_->addChild(icon);
        return icon;
    }

    engine::Scene* scene_ = nullptr;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ToolSpriteTest, RealToolPagesFileOpensToolsGradually) {
    const std::vector<ToolPage> freePages = loadToolPages(-1);
    const std::vector<ToolPage> firstLevel = loadToolPages(0);
    const std::vector<ToolPage> lastLevel = loadToolPages(17);
    // Free mode shows every page, so it must have more pages than even the last level, where pages
    // held back by level are open.
    ASSERT_GT(freePages.size(), lastLevel.size()); // free-only pages exist
    EXPECT_LT(firstLevel.size(), lastLevel.size());
    // As free mode leaves no page out, this loop covers every tool in the file and catches an
    // entry whose icon picture is missing.
    for (const ToolPage& p : freePages)
        for (const ToolEntry& entry : p.tools)
            EXPECT_NE(ToolIconSprite::create(entry.type, entry.childPosition.c_str()), nullptr) << entry.type;
}

TEST_F(ToolSpriteTest, IconWithoutChildDragsItselfWithTheShadowBehind) {
    ToolIconSprite* icon = iconOnPage(kToolLipglossBrush, {300, 80});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getToolType(), kToolLipglossBrush);
    EXPECT_FALSE(icon->isSelected());
    EXPECT_EQ(icon->getChildPart(), nullptr);
    EXPECT_EQ(icon->getDragTarget(), icon);
    EXPECT_EQ(icon->getOrginPs(), (Vec2{300, 80}));
    // The selected place is the rest place raised by 20 points: (300, 80) becomes (300, 100).
    EXPECT_EQ(icon->getSelOrginPs(), (Vec2{300, 100}));
    ASSERT_NE(icon->getShadow(), nullptr);
    EXPECT_EQ(icon->getShadow()->zOrder(), -1);
    const engine::Rect box = icon->boundingBox();
    // The shadow is a child of the icon, so its place is the icon's middle counted from the icon's
    // own corner, not a place on the page.
    EXPECT_EQ(icon->getShadow()->position(), (Vec2{box.size.width / 2, box.size.height / 2}));
    EXPECT_TRUE(icon->isDragAndBrush());
    EXPECT_FALSE(icon->isDragAble() || icon->isBrushAble());
}

TEST_F(ToolSpriteTest, ChildPositionGivesAMovablePartOnlyWithAPictureAndANonZeroPoint) {
    testsupport::LogCapture logs;
    ToolIconSprite* withPart = ToolIconSprite::create(kToolFoundation, "{65, 70}");
    ASSERT_NE(withPart, nullptr);
    ASSERT_NE(withPart->getChildPart(), nullptr);
    EXPECT_EQ(withPart->getDragTarget(), withPart->getChildPart());
    EXPECT_EQ(withPart->getChildPart()->parent(), withPart);
    EXPECT_EQ(withPart->getChildPart()->zOrder(), 1);
    EXPECT_EQ(withPart->getChildPart()->position(), (Vec2{65, 70}));
    // With a part, rest place and shadow are both given in the icon's coordinates and match the
    // child position.
    EXPECT_EQ(withPart->getOrginPs(), (Vec2{65, 70}));
    EXPECT_EQ(withPart->getShadow()->position(), (Vec2{65, 70}));
    EXPECT_TRUE(withPart->isDragAble());

    // (0, 0) and "" mean no part even though tool 1 has the picture.
    for (const char* none : {"{0, 0}", "", static_cast<const char*>(nullptr)}) {
        ToolIconSprite* icon = ToolIconSprite::create(kToolFoundation, none);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getChildPart(), nullptr);
        EXPECT_EQ(icon->getDragTarget(), icon);
    }
    // The three forms above are valid ways to say "no part", so nothing may have been logged yet.
    // This check has to stay before the bad data below, which does log.
    EXPECT_TRUE(logs.lines().empty());

    // A position without the picture (tool 50 has none) is bad data: logged, no part.
    ToolIconSprite* noPicture = ToolIconSprite::create(kToolSkin, "{40, 40}");
    ASSERT_NE(noPicture, nullptr);
    EXPECT_EQ(noPicture->getChildPart(), nullptr);
    EXPECT_TRUE(logs.contains("tool 50 has a child position but no picture"));
}

TEST_F(ToolSpriteTest, IconWithoutPictureIsNotMade) {
    // There is no icon picture for number 7, and create then returns null instead of an empty
    // sprite.
    EXPECT_EQ(ToolIconSprite::create(static_cast<ToolsType>(7), ""), nullptr);
}

TEST_F(ToolSpriteTest, SelectingLiftsAndRocksTheDragTargetAndDeselectingBringsItBack) {
    ToolIconSprite* icon = iconOnPage(kToolRougeBrush, {200, 60});
    ASSERT_NE(icon, nullptr);
    icon->setRotation(3); // a tap wobble on the icon itself is stopped by the selection
    icon->setSelStatus(true);
    EXPECT_TRUE(icon->isSelected());
    EXPECT_FALSE(icon->getShadow()->isVisible());
    // The frame counts are exact: the lift takes 15 frames, and each leg of the rock takes 12.
    runFrames(15); // 0.25 s: lifted by 20 points
    EXPECT_EQ(icon->position(), (Vec2{200, 80}));
    runFrames(12); // 0.2 s into the rock: at -5 degrees
    EXPECT_FLOAT_EQ(icon->rotation(), -5);
    runFrames(12); // then +5
    EXPECT_FLOAT_EQ(icon->rotation(), 5);
    // The count is taken in the middle of the rock, so a second start would show up as an
    // additional action.
    const std::size_t running = icon->numberOfRunningActions();
    icon->setSelStatus(true); // no change: the running rock goes on, nothing new starts
    EXPECT_EQ(icon->numberOfRunningActions(), running);
    // 36 frames are three legs of 12: to -5, to +5 and back to 0. With the lift and the first
    // swing the whole selection lasts 75 frames, or 1.25 s.
    runFrames(36); // second swing and the way back to 0
    EXPECT_FLOAT_EQ(icon->rotation(), 0);
    EXPECT_EQ(icon->numberOfRunningActions(), 0u);

    icon->setSelStatus(false);
    EXPECT_FLOAT_EQ(icon->rotation(), 0);
    // The way down takes 15 frames as well. Stopping one frame short shows that the shadow returns
    // on arrival and not before.
    runFrames(14);
    EXPECT_FALSE(icon->getShadow()->isVisible()); // the shadow waits for the arrival
    runFrames(1);
    EXPECT_EQ(icon->position(), (Vec2{200, 60}));
    EXPECT_TRUE(icon->getShadow()->isVisible());

    icon->setSelStatus(false); // already unselected: nothing starts
    EXPECT_EQ(icon->numberOfRunningActions(), 0u);
    icon->switchSeled();
    EXPECT_TRUE(icon->isSelected());
    icon->switchSeled();
    EXPECT_FALSE(icon->isSelected());
}

TEST_F(ToolSpriteTest, SelectingAnIconWithAPartMovesOnlyThePart) {
    ToolIconSprite* icon = iconOnPage(kToolFoundation, {100, 60}, "{65, 70}");
    ASSERT_NE(icon, nullptr);
    icon->setSelStatus(true);
    runFrames(15);
    // The part rises by the same 20 points inside the icon, from (65, 70) to (65, 90), while the
    // icon keeps its place on the page.
    EXPECT_EQ(icon->getChildPart()->position(), (Vec2{65, 90}));
    EXPECT_EQ(icon->position(), (Vec2{100, 60}));
    icon->setSelStatus(false);
    runFrames(15);
    EXPECT_EQ(icon->getChildPart()->position(), (Vec2{65, 70}));
}

TEST_F(ToolSpriteTest, ToolsAboveClothesNeverAnimate) {
    for (ToolsType type : {kToolBackground, kToolBorder, kToolParticle, kToolCamera}) {
        ToolIconSprite* icon = iconOnPage(type, {50, 50});
        ASSERT_NE(icon, nullptr) << type;
        // For these tools the request is refused altogether: the flag stays false, nothing runs
        // and the shadow stays, so code that selects them cannot rely on isSelected afterwards.
        icon->setSelStatus(true);
        EXPECT_FALSE(icon->isSelected()) << type;
        EXPECT_EQ(icon->numberOfRunningActions(), 0u) << type;
        EXPECT_TRUE(icon->getShadow()->isVisible()) << type;
    }
    // The counter-check: clothes can still be selected, so the refusal above starts after it.
    ToolIconSprite* clothes = iconOnPage(kToolClothes, {50, 50});
    clothes->setSelStatus(true);
    EXPECT_TRUE(clothes->isSelected());
}

TEST_F(ToolSpriteTest, PageDotPicturesAndSelection) {
    // The first argument chooses the picture set and the second the selected variant. The loop
    // below passes the same style to create, so the two must agree on its meaning.
    EXPECT_STREQ(PageSprite::getFileName(true, false), "cpo_page.png");
    EXPECT_STREQ(PageSprite::getFileName(true, true), "cpo_page_sel.png");
    EXPECT_STREQ(PageSprite::getFileName(false, false), "tsv_page.png");
    EXPECT_STREQ(PageSprite::getFileName(false, true), "tsv_page_sel.png");

    auto& cache = engine::TextureCache::instance();
    for (bool style : {false, true}) {
        PageSprite* dot = PageSprite::create(2, style);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPage(), 2);
        EXPECT_FALSE(dot->isSelected());
        // addImage hands back the cached texture for a picture already loaded, so comparing
        // pointers tells which picture the dot shows.
        EXPECT_EQ(dot->texture(), cache.addImage(PageSprite::getFileName(style, false)));
        dot->switchSelecteStatus(true);
        engine::Texture2D* selected = cache.addImage(PageSprite::getFileName(style, true));
        EXPECT_EQ(dot->texture(), selected);
        // Changing the texture is not enough. The rectangle has to follow the new picture's size,
        // or a selected picture of another size would be cut or stretched.
        EXPECT_EQ(dot->textureRect(), (engine::Rect{Vec2{}, selected->contentSize()}));
        // The argument sets the state and does not toggle it, so repeating true must leave the dot
        // selected.
        dot->switchSelecteStatus(true);
        EXPECT_TRUE(dot->isSelected());
        dot->switchSelecteStatus(false);
        EXPECT_EQ(dot->texture(), cache.addImage(PageSprite::getFileName(style, false)));
    }
}

TEST_F(ToolSpriteTest, DragPictureKeepsItsToolAndCell) {
    engine::Sprite::installTexturePathResolver();
    // The picture's name carries table 50 and cell 3, which match the hat tool and the cell number
    // given to create.
    engine::Texture2D* texture = engine::TextureCache::instance().addImage("tdv_icon_50_3.png");
    ASSERT_NE(texture, nullptr);
    ToolDetailDrag* drag = ToolDetailDrag::create(texture, kToolHat, 3);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->getToolType(), kToolHat);
    EXPECT_EQ(drag->getIdx(), 3);
    EXPECT_EQ(drag->contentSize(), texture->contentSize());
    // Without a texture there is nothing to drag, and create answers with null, which callers have
    // to check.
    EXPECT_EQ(ToolDetailDrag::create(nullptr, kToolHat, 3), nullptr);
}

} // namespace
