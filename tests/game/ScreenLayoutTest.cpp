// Every screen and pop-up on every portrait shape players hold, from a 3:4 tablet to a 9:21 phone,
// in both languages: each shown button and each tool icon of every page lies wholly inside the
// visible area and no other node that takes touches stands over it; the details table and the
// side menu stay clear of the princess's face; the border's frame shows on all four edges; and
// pictures cover every pixel of the screen.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/device/Device.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/LevelPresentation.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/levels/OutputConfirm.h"
#include "game/levels/TargetLayer.h"
#include "game/model/ModelSprite.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/ShareMenu.h"
#include "game/play/MainGameLayer.h"
#include "game/play/ToolDetailsView.h"
#include "game/play/ToolIconSprite.h"
#include "game/play/ToolsScrollView.h"
#include "game/play/ToolsType.h"
#include "game/screens/HomePageScene.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

namespace {

using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Vec2;

struct ScreenShape {
    const char* name;
    Size frame;
};
constexpr ScreenShape kShapes[] = {
    {"2:3", {768, 1152}},    {"3:4", {768, 1024}},    {"9:16", {720, 1280}},
    {"9:19.5", {720, 1560}}, {"9:20", {720, 1600}}, {"9:21", {720, 1680}},
};
struct Language {
    const char* name;
    engine::LanguageType type;
};
constexpr Language kLanguages[] = {{"en", engine::LanguageType::English}, {"zh", engine::LanguageType::Chinese}};

// Rounding allowed at the edges, and the least overlap that counts as standing over something.
constexpr float kSlack = 0.5f;
constexpr float kOverlap = 2.0f;
// How deep the border pictures' band is drawn, and the least of it every screen shows (a 3:4
// screen cuts 64 of the 104 points off the top and the bottom).
constexpr float kBorderBand = 104.0f;
constexpr float kBorderShown = 40.0f;

std::string describe(const Rect& r) {
    return "(" + std::to_string(int(r.minX())) + ", " + std::to_string(int(r.minY())) + ") - (" +
           std::to_string(int(r.maxX())) + ", " + std::to_string(int(r.maxY())) + ")";
}

// The box a node covers on the screen, in design points.
Rect worldBox(const engine::Node* node) {
    // All four corners are converted because a rotated node can have its extremes at any of them.
    // A 100 by 100 node turned 45 degrees counterclockwise about its lower left corner has corners
    // at (0, 0), (70.7, 70.7), (-70.7, 70.7) and (0, 141.4), so its box is 141.4 wide. The
    // diagonal pair (0, 0) and (0, 141.4) alone would give a width of 0.
    const Size size = node->contentSize();
    const Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                             node->convertToWorldSpace({0, size.height}),
                             node->convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool inside(const Rect& box, const Rect& area) {
    return box.minX() >= area.minX() - kSlack && box.maxX() <= area.maxX() + kSlack &&
           box.minY() >= area.minY() - kSlack && box.maxY() <= area.maxY() + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
    return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > kOverlap &&
           std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > kOverlap;
}

bool shown(const engine::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible() || node->opacity() == 0) return false;
    return true;
}

bool isAncestor(const engine::Node* ancestor, const engine::Node* node) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

// Depth-first search that tests the node itself before its children and returns the first match,
// subclasses of T included. It gives null for a null start or no match, and unlike
// collectShownButtons it also finds hidden nodes.
template <class T>
T* findNode(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* typed = dynamic_cast<T*>(node)) return typed;
    for (engine::Node* child : node->children())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

// Buttons a player can see, outside scrolling lists (a list scrolls its buttons into view).
void collectShownButtons(engine::Node* node, std::vector<engine::MenuItem*>& found) {
    // Returning before the children are visited is what makes a hidden ancestor hide its whole
    // subtree. Ancestors above the node first passed in are not looked at.
    if (!node->isVisible() || node->opacity() == 0) return;
    if (dynamic_cast<engine::ScrollView*>(node)) return;
    // A button does not end the search: its children are still visited, so a button nested in
    // another is listed on its own.
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) found.push_back(item);
    for (engine::Node* child : node->children()) collectShownButtons(child, found);
}

// Something on the screen that takes the touches landing on it: its box, who hears them and at
// which priority (lower is asked first), and its place in the drawing order.
struct TouchTaker {
    engine::Node* node;
    const void* handler;
    Rect box;
    int priority;
    int drawn;
};

class ScreenLayoutTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The skip leaves SetUp at once, but the test framework still runs TearDown, so TearDown
        // must cope with the lines below not having run.
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::QVUtils::setHostBridge(&host_);
        // Click timing follows the test's frame time instead of the wall clock. The function
        // captures this fixture, so TearDown has to take it away before the fixture is destroyed.
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        // The photo index and the last level page are static state that outlives a test; clearing
        // both keeps the results independent of test order.
        game::PictureLocalHandle::forgetPhotosLocationDic();
        game::LevelSelectLayer::setLastPage(0);
    }
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        game::PictureLocalHandle::forgetPhotosLocationDic();
        GameTest::TearDown();
    }

    void useShape(const ScreenShape& shape, engine::LanguageType language) {
        Director::instance().reset();
        Director::instance().setFrameSize(shape.frame);
        engine::Device::setLanguage(language);
        game::MultiResolutionSupport::setMultiResolutionEnable();
    }

    Rect visibleRect() const { return Director::instance().visibleRect(); }
    engine::Scene* scene() const { return Director::instance().runningScene(); }

    // Shows `layer` alone on a fresh scene and lets it settle.
    void showAlone(engine::Node* layer, double settle) {
        ASSERT_NE(layer, nullptr);
        engine::Scene* fresh = engine::Scene::create();
        fresh->addChild(layer);
        Director::instance().runWithScene(fresh);
        runFor(settle);
    }

    // Everything of the running scene that takes touches now.
    std::vector<TouchTaker> touchTakers() const {
        std::vector<TouchTaker> takers;
        int order = 0;
        const Rect visible = visibleRect();
        scene()->forEachInDrawOrder([&](engine::Node& drawn) {
            engine::Node* node = &drawn;
            ++order;
            if (!shown(node)) return;
            if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
                auto* menu = dynamic_cast<engine::Menu*>(item->parent());
                if (menu && menu->isTouchEnabled() && item->isEnabled())
                    takers.push_back({item, menu, worldBox(item), menu->touchPriority(), order});
            } else if (auto* icon = dynamic_cast<game::ToolIconSprite*>(node)) {
                auto* bar = findAncestor<game::ToolsScrollView>(icon);
                const Rect box = worldBox(icon);
                if (bar && visible.contains({box.midX(), box.midY()}))
                    takers.push_back({icon, bar, box, game::ToolsScrollView::kTouchPriority, order});
            } else if (auto* table = dynamic_cast<game::ToolDetailsView*>(node)) {
                if (table->isShown() && table->getPanel())
                    takers.push_back({table->getPanel(), table, worldBox(table->getPanel()),
                                      game::ToolDetailsView::kTouchPriority, order});
            } else if (auto* bar = dynamic_cast<game::ToolsScrollView*>(node)) {
                if (bar->getBar())
                    takers.push_back({bar->getBar(), bar, worldBox(bar->getBar()), game::ToolsScrollView::kTouchPriority,
                                      order});
            } else if (auto* target = dynamic_cast<game::TargetLayer*>(node)) {
                engine::Node* picture = target->clipNode();
                if (picture)
                    takers.push_back({target, target, target->isEnlargeStatus() ? visible : worldBox(picture),
                                      game::TargetLayer::kTouchPriority, order});
            } else if (auto* veil = dynamic_cast<engine::LayerColor*>(node)) {
                // A modal pop-up's veil takes every touch on the screen.
                if (veil->isTouchEnabled() && veil->swallowsTouches())
                    takers.push_back({veil, veil, visible, veil->touchPriority(), order});
            }
        });
        return takers;
    }

    template <class T>
    static T* findAncestor(engine::Node* node) {
        for (; node; node = node->parent())
            if (auto* typed = dynamic_cast<T*>(node)) return typed;
        return nullptr;
    }

    // `target` (a button or a tool icon) lies wholly on screen and nothing asked before it for a
    // touch hides it: neither its centre nor more than a quarter of its box lies under others.
    void expectReachable(const TouchTaker& target, const std::vector<TouchTaker>& takers, const std::string& what) {
        const Rect visible = visibleRect();
        EXPECT_TRUE(inside(target.box, visible))
            << what << " at " << describe(target.box) << " leaves the visible area " << describe(visible);
        const Vec2 centre{target.box.midX(), target.box.midY()};
        float hidden = 0;
        for (const TouchTaker& other : takers) {
            if (other.node == target.node || isAncestor(other.node, target.node) || isAncestor(target.node, other.node))
                continue;
            const bool sameHandler = other.handler == target.handler;
            const bool askedFirst = other.priority < target.priority ||
                                    (other.priority == target.priority && other.drawn > target.drawn);
            const bool competes = sameHandler ? dynamic_cast<engine::MenuItem*>(other.node) != nullptr : askedFirst;
            if (!competes || !overlap(other.box, target.box)) continue;
            const float w = std::min(other.box.maxX(), target.box.maxX()) - std::max(other.box.minX(), target.box.minX());
            const float h = std::min(other.box.maxY(), target.box.maxY()) - std::max(other.box.minY(), target.box.minY());
            hidden += w * h;
            EXPECT_FALSE(other.box.contains(centre))
                << what << " at " << describe(target.box) << " has its middle under something that takes touches at "
                << describe(other.box);
        }
        EXPECT_LE(hidden, target.box.size.width * target.box.size.height / 4)
            << what << " at " << describe(target.box) << ": " << int(hidden) << " square points of it lie under others";
    }

    // Every shown button under `root` is reachable.
    void expectButtonsReachable(engine::Node* root, const std::string& screen, bool someShown = true) {
        std::vector<engine::MenuItem*> buttons;
        collectShownButtons(root, buttons);
        if (someShown) {
            EXPECT_FALSE(buttons.empty()) << screen << ": no buttons shown";
        }
        const std::vector<TouchTaker> takers = touchTakers();
        for (engine::MenuItem* button : buttons) {
            auto found = std::find_if(takers.begin(), takers.end(), [&](const TouchTaker& t) { return t.node == button; });
            const TouchTaker self = found != takers.end()
                                        ? *found
                                        : TouchTaker{button, button->parent(), worldBox(button), 0, 0};
            expectReachable(self, takers, screen + ": a button");
        }
    }

    // Each page of the tool bar in turn: every icon of the page is reachable.
    void expectEveryToolIconReachable(game::ToolsScrollView* bar, const std::string& screen) {
        ASSERT_NE(bar, nullptr);
        const float pageWidth = bar->getBar()->contentSize().width;
        for (int page = 1; page <= bar->getPageCount(); ++page) {
            if (page > 1) {
                bar->adjustScrollView(-1, false);
                runFor(0.3);
            }
            ASSERT_EQ(bar->getCurrentPage(), page);
            const std::vector<TouchTaker> takers = touchTakers();
            int icons = 0;
            for (game::ToolIconSprite* icon : bar->getIcons()) {
                const float x = icon->position().x;
                if (icon->parent() != bar->getContainer() || x < pageWidth * (page - 1) || x >= pageWidth * page) continue;
                ++icons;
                auto found = std::find_if(takers.begin(), takers.end(), [&](const TouchTaker& t) { return t.node == icon; });
                const TouchTaker self = found != takers.end()
                                            ? *found
                                            : TouchTaker{icon, bar, worldBox(icon), game::ToolsScrollView::kTouchPriority, 0};
                expectReachable(self, takers, screen + ": tool " + std::to_string(icon->getToolType()) + " of page " +
                                                  std::to_string(page));
            }
            EXPECT_GT(icons, 0) << screen << ": page " << page << " shows no icon";
        }
        bar->adjustScrollView(float(bar->getPageCount()), false); // back towards page 1
        while (bar->getCurrentPage() > 1) bar->adjustScrollView(1, false);
        runFor(0.3);
    }

    // The box of the princess's face that make-up goes on: eyes (under the eyeshadow), nose,
    // lips and cheeks (under the rouge): the paint areas' clips where the model places them.
    static Rect faceBox(const game::ModelSprite* model) {
        struct Area {
            const char* clip;
            Vec2 centre; // in the model's own points
        };
        Rect box;
        for (const Area& area : {Area{"mods_rouge_clip.png", {380, 641}}, Area{"mods_lg_clip.png", {380, 569}},
                                 Area{"mods_es_clip_0.png", {379, 705}}}) {
            engine::Texture2D* clip = engine::TextureCache::instance().addImage(area.clip);
            if (!clip) continue;
            const Size size = clip->contentSize();
            const Vec2 low = model->convertToWorldSpace(area.centre - Vec2{size.width / 2, size.height / 2});
            const Vec2 high = model->convertToWorldSpace(area.centre + Vec2{size.width / 2, size.height / 2});
            const Rect part{low, Size{high.x - low.x, high.y - low.y}};
            box = box.size.width > 0 ? box.unionWith(part) : part;
        }
        return box;
    }

    // The details table, if shown, and the side menu's shown buttons stay off the face.
    void expectFaceClear(game::MainGameLayer* play, const std::string& state) {
        const Rect face = faceBox(play->model());
        ASSERT_GT(face.size.width, 100) << state << ": the face's clips are missing";
        EXPECT_TRUE(inside(face, visibleRect())) << state << ": the face " << describe(face);
        if (auto* table = findNode<game::ToolDetailsView>(play); table && table->isShown()) {
            const Rect panel = worldBox(table->getPanel());
            EXPECT_FALSE(overlap(panel, face)) << state << ": the details table " << describe(panel)
                                               << " covers the face " << describe(face);
        }
        std::vector<engine::MenuItem*> buttons;
        collectShownButtons(play->sideMenu(), buttons);
        for (engine::MenuItem* button : buttons)
            EXPECT_FALSE(overlap(worldBox(button), face))
                << state << ": a side menu button " << describe(worldBox(button)) << " covers the face";
    }

    // The border's band runs along all four visible edges, from the edge inwards, at least
    // kBorderShown deep: its four inner corners lie inside the visible area.
    void expectBorderFramesTheScreen(game::MainGameLayer* play, const std::string& screen) {
        game::ToolIconSprite* tool = play->toolsView()->findIcon(game::kToolBorder);
        ASSERT_NE(tool, nullptr) << screen;
        const Rect visible = visibleRect();
        for (int number = 1; number <= 12; ++number) {
            play->toolsView()->onToolIconClicked(tool);
            ASSERT_NE(play->border()->texture(), nullptr) << screen;
            const Rect box = worldBox(play->border());
            const float sx = play->border()->scaleX(), sy = play->border()->scaleY();
            const Rect inner{box.minX() + kBorderBand * sx, box.minY() + kBorderBand * sy,
                             box.size.width - 2 * kBorderBand * sx, box.size.height - 2 * kBorderBand * sy};
            EXPECT_TRUE(box.minX() <= visible.minX() + kSlack && box.maxX() >= visible.maxX() - kSlack &&
                        box.minY() <= visible.minY() + kSlack && box.maxY() >= visible.maxY() - kSlack)
                << screen << ": border " << number << " " << describe(box) << " leaves a gap at the edges of "
                << describe(visible);
            EXPECT_TRUE(inner.minX() >= visible.minX() + kBorderShown - kSlack &&
                        inner.maxX() <= visible.maxX() - kBorderShown + kSlack &&
                        inner.minY() >= visible.minY() + kBorderShown - kSlack &&
                        inner.maxY() <= visible.maxY() - kBorderShown + kSlack)
                << screen << ": border " << number << "'s frame " << describe(inner) << " is cut by the edges of "
                << describe(visible);
        }
        play->toolsView()->onToolIconClicked(tool); // back to no border
    }

    // Draws the running scene at a quarter of its size and expects every pixel covered at least
    // `leastAlpha` (255: by opaque pictures; a pop-up shown alone: by its veil).
    void expectScreenCovered(int leastAlpha, const std::string& screen) {
        const Rect visible = visibleRect();
        constexpr float kScale = 0.25f;
        const int w = int(visible.size.width * kScale), h = int(visible.size.height * kScale);
        engine::RefPtr<engine::RenderTexture> canvas(engine::RenderTexture::create(w, h));
        ASSERT_NE(canvas.get(), nullptr);
        canvas->beginWithClear(0, 0, 0, 0);
        const engine::AffineTransform toCanvas = engine::AffineTransform::translation(-visible.minX(), -visible.minY())
                                                     .then(engine::AffineTransform::scaling(kScale, kScale));
        scene()->visit(engine::RenderTexture::renderer(), toCanvas);
        canvas->end();
        const engine::Image pixels = canvas->newImage();
        int bare = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels.pixel(x, y).a < leastAlpha) {
                    if (!bare++) firstX = x, firstY = y;
                }
        EXPECT_EQ(bare, 0) << screen << ": " << bare << " of " << w * h << " pixels not covered, the first "
                           << int(firstX / kScale) << " points from the left, " << int(firstY / kScale)
                           << " from the top";
    }

    gametest::RecordingHost host_;
};

struct Screen {
    const char* name;
    // Shows the screen and returns the node whose buttons must be reachable (a pop-up, or the
    // running scene).
    std::function<engine::Node*()> show;
    int leastAlpha; // 255 for a whole screen, the veil's 180 for a pop-up shown alone
    bool someButtons = true;
};

TEST_F(ScreenLayoutTest, EveryButtonIsWhollyOnScreenAndReachableAndPicturesCoverTheScreen) {
    const Screen screens[] = {
        {"title", [this]() -> engine::Node* {
             Director::instance().runWithScene(game::HomePageScene::initScene());
             runFor(3.0);
             return scene();
         }, 255},
        {"title with the info pop-up", [this]() -> engine::Node* {
             Director::instance().runWithScene(game::HomePageScene::initScene());
             runFor(3.0);
             findNode<game::HomePageScene>(scene())->showInfo();
             runFor(1.0);
             return findNode<game::InfoDialog>(scene());
         }, 255},
        {"start", [this]() -> engine::Node* {
             auto* start = new game::StartLayer(false);
             start->init();
             start->autorelease();
             showAlone(start, 2.0);
             return scene();
         }, 255},
        {"start with the side menu open", [this]() -> engine::Node* {
             auto* start = new game::StartLayer(false);
             start->init();
             start->autorelease();
             showAlone(start, 1.0);
             start->sideMenu()->changeMenuStatus(true);
             runFor(1.0);
             return scene();
         }, 255},
        {"start with the level select", [this]() -> engine::Node* {
             auto* start = new game::StartLayer(true);
             start->init();
             start->autorelease();
             showAlone(start, 2.5);
             return findNode<game::LevelSelectLayer>(scene());
         }, 255},
        {"level presentation", [this]() -> engine::Node* {
             auto* presentation = new game::LevelPresentation(0);
             presentation->init();
             presentation->autorelease();
             showAlone(presentation, 4.0);
             return scene();
         }, 255},
        {"copy play, the large target", [this]() -> engine::Node* {
             Director::instance().runWithScene(game::MainGameLayer::createCopyModeScene(0));
             runFor(5.0);
             return findNode<game::TargetLayer>(scene()); // large, it shows no button of its own
         }, 255, false},
        {"level select", [this] {
             showAlone(game::LevelSelectLayer::create(), 1.5);
             return scene();
         }, 180},
        {"grading", [this] {
             showAlone(game::GradeLayer::createWithStars(0, 3), 6.0);
             return scene();
         }, 180},
        {"check-file export", [this] {
             showAlone(game::OutputConfirm::create(), 1.0);
             return scene();
         }, 180},
        {"photo pop-up", [this] {
             showAlone(game::PictureLayer::createByBtnId(1), 1.5);
             return scene();
         }, 180},
        {"share", [this] { // with a capture as the camera takes it
             const Size photo = game::MultiResolutionSupport::designVisibleRect().size;
             engine::RenderTexture* capture = engine::RenderTexture::create(int(photo.width), int(photo.height));
             showAlone(game::ShareMenu::create(engine::Sprite::createWithTexture(capture->texture())), 1.0);
             return scene();
         }, 180},
    };
    for (const Language& language : kLanguages)
        for (const ScreenShape& shape : kShapes)
            for (const Screen& screen : screens) {
                const std::string name = std::string(screen.name) + " on " + shape.name + " in " + language.name;
                SCOPED_TRACE(name);
                useShape(shape, language.type);
                engine::Node* root = screen.show();
                ASSERT_NE(root, nullptr) << name;
                expectButtonsReachable(root, name, screen.someButtons);
                expectScreenCovered(screen.leastAlpha, name);
            }
}

// The play scenes in the states a child meets: every tool icon of every page reachable, the
// details table and the side menu (open and folded) off the face, the border framing the screen.
TEST_F(ScreenLayoutTest, PlayScenesKeepToolsReachableAndTheFaceClear) {
    for (const Language& language : kLanguages)
        for (const ScreenShape& shape : kShapes)
            for (bool copyMode : {false, true}) {
                const std::string name =
                    std::string(copyMode ? "copy play" : "free play") + " on " + shape.name + " in " + language.name;
                SCOPED_TRACE(name);
                useShape(shape, language.type);
                Director::instance().runWithScene(copyMode ? game::MainGameLayer::createCopyModeScene(0)
                                                           : game::MainGameLayer::createFreeModeScene());
                runFor(copyMode ? 8.0 : 5.0); // the curtain; in copy mode the target shrinks away
                auto* play = findNode<game::MainGameLayer>(scene());
                ASSERT_NE(play, nullptr);
                game::ToolsScrollView* bar = play->toolsView();
                ASSERT_NE(bar, nullptr);

                expectButtonsReachable(scene(), name);
                expectScreenCovered(255, name);
                expectFaceClear(play, name + (copyMode ? ", side menu folded" : ", side menu open"));
                expectEveryToolIconReachable(bar, name);

                play->sideMenu()->changeMenuStatus(!copyMode);
                runFor(0.5);
                expectButtonsReachable(scene(), name + ", side menu switched");
                expectFaceClear(play, name + ", side menu switched");

                game::ToolIconSprite* lipTool = bar->findIcon(game::kToolLipglossStyle);
                ASSERT_NE(lipTool, nullptr);
                bar->onToolIconClicked(lipTool);
                runFor(1.5);
                ASSERT_NE(findNode<game::ToolDetailsView>(play), nullptr);
                expectFaceClear(play, name + ", details table open");
                expectButtonsReachable(scene(), name + ", details table open");
                bar->removeToolDetail();
                runFor(0.6);

                // Slid down, the bar leaves its top 30 points on screen, or on a tall phone (which shows
                // rows below the design area) stays over the bottom edge of the princess's picture.
                bar->bgGoDown();
                runFor(0.3);
                const float barTop = worldBox(bar->getBar()).maxY();
                const float designBottom = play->model()->boundingBox().minY();
                if (visibleRect().minY() < designBottom - 30)
                    EXPECT_GT(barTop, designBottom) << name << ": the slid-down bar shows the dress's edge";
                else
                    EXPECT_NEAR(barTop, visibleRect().minY() + 30, kSlack) << name;
                bar->bgGoUp();
                runFor(0.3);

                if (!copyMode) expectBorderFramesTheScreen(play, name);
            }
}

TEST_F(ScreenLayoutTest, NoButtonStandsOverTheSmallTargetPicture) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        useShape(shape, engine::LanguageType::English);
        Director::instance().runWithScene(game::MainGameLayer::createCopyModeScene(0));
        runFor(8.0); // the curtain, the large target, its shrink into the corner
        auto* play = findNode<game::MainGameLayer>(scene());
        ASSERT_NE(play, nullptr);
        ASSERT_NE(play->targetPanel(), nullptr);
        ASSERT_NE(play->targetPanel()->clipNode(), nullptr);
        const Rect picture = worldBox(play->targetPanel()->clipNode());
        EXPECT_TRUE(visibleRect().contains({picture.midX(), picture.midY()}));
        std::vector<engine::MenuItem*> buttons;
        collectShownButtons(play, buttons);
        for (engine::MenuItem* button : buttons) {
            if (isAncestor(play->targetPanel(), button)) continue; // its own slide-away button
            const Rect box = worldBox(button);
            EXPECT_FALSE(box.intersects(picture))
                << "a button at " << describe(box) << " covers the target picture " << describe(picture);
        }
    }
}

// Each photo of the wall shows only inside its own frame (it hangs 22 points above the frame's
// top, behind the frame's border), so no photo peeks into a neighbouring frame's window.
TEST_F(ScreenLayoutTest, PhotosStayInsideTheirOwnFrames) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        useShape(shape, engine::LanguageType::English);
        auto* start = new game::StartLayer(false);
        ASSERT_TRUE(start->init());
        start->autorelease();
        showAlone(start, 0.1);
        for (int i = 1; i <= game::StartLayer::kFrameCount; ++i) {
            const Rect frame = game::StartLayer::getPhotoBtnRectWithIdx(i);
            const Vec2 low = start->wallPoint(frame.origin);
            const Vec2 high = start->wallPoint({frame.maxX(), frame.maxY() + game::StartLayer::kPhotoRaise});
            ASSERT_NE(start->photoAt(i), nullptr);
            const Rect photo = worldBox(start->photoAt(i));
            EXPECT_TRUE(photo.minX() >= low.x - kSlack && photo.maxX() <= high.x + kSlack &&
                        photo.minY() >= low.y - kSlack && photo.maxY() <= high.y + kSlack)
                << "photo " << i << " covers " << describe(photo) << ", its frame (" << low.x << ", " << low.y
                << ") - (" << high.x << ", " << high.y << ")";
        }
    }
}

} // namespace
