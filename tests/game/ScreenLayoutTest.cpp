// Every screen on the phone and tablet shapes players have: each button that is shown lies
// wholly inside the visible area, and in copy mode nothing is drawn over the small target picture.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/levels/OutputConfirm.h"
#include "game/levels/TargetLayer.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/ShareMenu.h"
#include "game/play/MainGameLayer.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/HomePageScene.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

namespace {

using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// One phone or tablet outline: the name appears in traces and failure messages, and the frame size
// goes to useShape before a screen is built.
struct ScreenShape {
    const char* name;
    Size frame;
};
// Each label is the width to height ratio of its frame: 720 / 9 is 80 and 1560 / 80 is 19.5, so
// the second frame is the tall 9:19.5 phone. A shape added here is picked up by all three tests,
// which loop over this table.
constexpr ScreenShape kShapes[] = {
    {"9:16", {720, 1280}},
    {"9:19.5", {720, 1560}},
    {"3:4", {768, 1024}},
};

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

// Buttons a player can see: the node and all its ancestors visible and not fully transparent.
// Buttons on the pages of a scrolling list are left out: a list scrolls them into view.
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

// Tests call useShape first and build their screen afterwards, so that the layout is made for the
// shape under test. They then let frame time run before measuring, because screens animate into
// place.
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

    void useShape(const ScreenShape& shape, engine::LanguageType language = engine::LanguageType::English) {
        // The reset comes first so that nothing of the previous shape's scene is carried over. The
        // multi-resolution call takes no arguments, so the frame size has to be in place before
        // it.
        Director::instance().reset();
        Director::instance().setFrameSize(shape.frame);
        engine::Device::setLanguage(language);
        game::MultiResolutionSupport::setMultiResolutionEnable();
    }

    Rect visibleRect() const {
        const Director& director = Director::instance();
        return {director.visibleOrigin(), director.visibleSize()};
    }

    // Every shown button of the running scene lies inside the visible area (half a point of
    // rounding allowed).
    void expectButtonsOnScreen(const std::string& screen) {
        engine::Scene* scene = Director::instance().runningScene();
        // A fatal assertion here leaves this helper only; the calling test goes on with its next
        // screen.
        ASSERT_NE(scene, nullptr) << screen;
        std::vector<engine::MenuItem*> buttons;
        collectShownButtons(scene, buttons);
        // Without this check a screen that failed to build its buttons would pass, since the loop
        // below would have nothing to test.
        EXPECT_FALSE(buttons.empty()) << screen << ": no buttons shown";
        const Rect visible = visibleRect();
        for (engine::MenuItem* button : buttons) {
            const Rect box = worldBox(button);
            // With a visible right edge at 768, a button ending at 768.4 passes and one ending at
            // 768.6 fails.
            EXPECT_TRUE(box.minX() >= visible.minX() - 0.5f && box.maxX() <= visible.maxX() + 0.5f &&
                        box.minY() >= visible.minY() - 0.5f && box.maxY() <= visible.maxY() + 0.5f)
                << screen << ": a button of " << box.size.width << " x " << box.size.height << " at ("
                << box.minX() << ", " << box.minY() << ") leaves the visible area (" << visible.minX() << ", "
                << visible.minY() << ") - (" << visible.maxX() << ", " << visible.maxY() << ")";
        }
    }

    // Shows `layer` alone on a fresh scene and lets it settle.
    void showAlone(engine::Node* layer, double settle) {
        ASSERT_NE(layer, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
        runFor(settle);
    }

    gametest::RecordingHost host_;
};

TEST_F(ScreenLayoutTest, EveryShownButtonLiesInsideTheVisibleArea) {
    // The screens are stored as functions, not as built scenes, so that each is created after
    // useShape has set the shape it is laid out for.
    struct Screen {
        const char* name;
        std::function<void()> show;
    };
    const Screen screens[] = {
        {"title", [this] {
             Director::instance().runWithScene(game::HomePageScene::initScene());
             runFor(3.0);
         }},
        {"start", [this] {
             auto* start = new game::StartLayer(false);
             ASSERT_TRUE(start->init());
             start->autorelease();
             showAlone(start, 2.0);
         }},
        {"start with the level select", [this] {
             auto* start = new game::StartLayer(true);
             ASSERT_TRUE(start->init());
             start->autorelease();
             showAlone(start, 2.5);
         }},
        {"free play", [this] {
             Director::instance().runWithScene(game::MainGameLayer::createFreeModeScene());
             runFor(5.0);
         }},
        {"copy play", [this] {
             Director::instance().runWithScene(game::MainGameLayer::createCopyModeScene(0));
             runFor(8.0);
         }},
        {"level select", [this] { showAlone(game::LevelSelectLayer::create(), 1.5); }},
        {"grading", [this] { showAlone(game::GradeLayer::createWithStars(0, 3), 6.0); }},
        {"check-file export", [this] { showAlone(game::OutputConfirm::create(), 1.0); }},
        {"info", [this] { showAlone(game::InfoDialog::create(), 1.0); }},
        {"photo pop-up", [this] { showAlone(game::PictureLayer::createByBtnId(1), 1.5); }},
        {"share", [this] { // with a capture of the visible area, as the camera takes it
             // The size is read when the entry runs, so the capture matches the current shape;
             // fractions of a point are cut off by the int conversions.
             const Size visible = Director::instance().visibleSize();
             engine::RenderTexture* capture = engine::RenderTexture::create(int(visible.width), int(visible.height));
             ASSERT_NE(capture, nullptr);
             showAlone(game::ShareMenu::create(engine::Sprite::createWithTexture(capture->texture())), 1.0);
         }},
    };
    for (const ScreenShape& shape : kShapes) {
        for (const Screen& screen : screens) {
            // The trace also names the screen and shape for assertions that fail inside show(),
            // whose own messages carry neither.
            SCOPED_TRACE(std::string(screen.name) + " on " + shape.name);
            useShape(shape);
            screen.show();
            expectButtonsOnScreen(std::string(screen.name) + " on " + shape.name);
        }
    }
}

TEST_F(ScreenLayoutTest, NoButtonStandsOverTheSmallTargetPicture) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        useShape(shape);
        Director::instance().runWithScene(game::MainGameLayer::createCopyModeScene(0));
        runFor(8.0); // the curtain, the large target, its shrink into the corner
        auto* play = findNode<game::MainGameLayer>(Director::instance().runningScene());
        ASSERT_NE(play, nullptr);
        ASSERT_NE(play->targetPanel(), nullptr);
        ASSERT_NE(play->targetPanel()->clipNode(), nullptr);
        // The clipping node's box is measured because it bounds the part of the target that can be
        // seen.
        const Rect picture = worldBox(play->targetPanel()->clipNode());
        // A picture that had slid off the screen would overlap no button and pass the loop below
        // for nothing, so its centre must be visible.
        EXPECT_TRUE(visibleRect().contains({picture.midX(), picture.midY()}));
        std::vector<engine::MenuItem*> buttons;
        collectShownButtons(play, buttons);
        for (engine::MenuItem* button : buttons) {
            bool ownButton = false; // the panel's own slide-away button stands beside it
            // The walk starts at the button and climbs to the root, so a button counts as the
            // panel's own at any depth beneath it.
            for (engine::Node* n = button; n; n = n->parent()) ownButton |= n == play->targetPanel();
            if (ownButton) continue;
            const Rect box = worldBox(button);
            EXPECT_FALSE(box.intersects(picture))
                << "a button at (" << box.minX() << ", " << box.minY() << ") - (" << box.maxX() << ", "
                << box.maxY() << ") covers the target picture (" << picture.minX() << ", " << picture.minY()
                << ") - (" << picture.maxX() << ", " << picture.maxY() << ")";
        }
    }
}

// Each photo of the wall shows only inside its own frame (it hangs 22 points above the frame's
// top, behind the frame's border), so no photo peeks into a neighbouring frame's window.
TEST_F(ScreenLayoutTest, PhotosStayInsideTheirOwnFrames) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        useShape(shape);
        auto* start = new game::StartLayer(false);
        ASSERT_TRUE(start->init());
        start->autorelease();
        showAlone(start, 0.1);
        for (int i = 1; i <= game::StartLayer::kFrameCount; ++i) {
            const Rect frame = game::StartLayer::getPhotoBtnRectWithIdx(i);
            // Frame rectangles are in the wall's coordinates; wallPoint brings their corners into
            // the same space as worldBox. The raise is added to the top before the conversion, so
            // it is scaled together with the frame, and the other three sides get no allowance.
            const Vec2 low = start->wallPoint(frame.origin);
            const Vec2 high = start->wallPoint({frame.maxX(), frame.maxY() + game::StartLayer::kPhotoRaise});
            ASSERT_NE(start->photoAt(i), nullptr);
            const Rect photo = worldBox(start->photoAt(i));
            EXPECT_TRUE(photo.minX() >= low.x - 0.5f && photo.maxX() <= high.x + 0.5f && photo.minY() >= low.y - 0.5f &&
                        photo.maxY() <= high.y + 0.5f)
                << "photo " << i << " covers (" << photo.minX() << ", " << photo.minY() << ") - (" << photo.maxX()
                << ", " << photo.maxY() << "), its frame (" << low.x << ", " << low.y << ") - (" << high.x << ", "
                << high.y << ")";
        }
    }
}

} // namespace
