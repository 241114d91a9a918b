/*
 * Sends touches through the Director's TouchDispatcher to a Menu and compares the order of calls
 * that items and layers receive. Probe items and layers append a line to one log owned by the
 * fixture, and each test checks the whole log, so an extra or missing call fails as well. The
 * fixture runs a fresh scene for each test and resets the Director before the log is destroyed.
 * Other tests check item alignment and which picture a MenuItemSprite shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// An item 100 × 50 that writes "name:selected", "name:unselected", "name:activate".
class ProbeItem : public MenuItem {
public:
    static ProbeItem* create(const std::string& name, Log& log, Vec2 position) {
        // The item is initialised with an empty callback, and the logging one is set below. A test
        // may replace that callback and still get the selected and unselected lines.
        auto* item = createWith(new ProbeItem(name, log), [](ProbeItem* i) { return i->initWithCallback({}); });
        item->setContentSize({100, 50});
        item->setPosition(position);
        // The callback copies the name but refers to the log, so the log must outlive the item.
        item->setCallback([&log, name](MenuItem*) { log.push_back(name + ":activate"); });
        return item;
    }
    void selected() override {
        // The base class keeps the selected state that isSelected() reports, so the override must
        // still call it.
        MenuItem::selected();
        log_.push_back(name_ + ":selected");
    }
    void unselected() override {
        MenuItem::unselected();
        log_.push_back(name_ + ":unselected");
    }

private:
    ProbeItem(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    Log& log_;
};

// A layer that claims every touch, as a pop-up's colour layer does.
class ClaimAllLayer : public Layer {
public:
    static ClaimAllLayer* create(Log& log, const std::string& name, int priority) {
        auto* layer = createWith(new ClaimAllLayer(log, name), [](ClaimAllLayer* l) { return l->init(); });
        layer->setTouchPriority(priority);
        // Swallowing keeps a claimed touch from handlers that are asked later; the tests below
        // rely on it.
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(const Touch&) override {
        log_.push_back(name_ + ":began");
        // Returning true claims the touch. The later phases are not logged, so a claimed tap
        // leaves just the ":began" line.
        return true;
    }

private:
    ClaimAllLayer(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    Log& log_;
    std::string name_;
};

// The items stand 200 apart and are 100 wide, so they do not overlap, and kNowhere lies over
// neither of them.
constexpr Vec2 kA{200, 200}, kB{400, 200}, kNowhere{700, 1000};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        director.reset();
        director.setDesignResolution({768, 1152});
        scene = Scene::create();
        director.runWithScene(scene);
    }
    // The scene and its items go here, while the log they refer to still exists.
    void TearDown() override { director.reset(); }

    // Fills the fixture's a and b with new items, which the parent then owns through the menu.
    // They are dangling pointers once that tree is destroyed.
    Menu* addMenu(Node* parent) {
        a = ProbeItem::create("A", log, kA);
        b = ProbeItem::create("B", log, kB);
        Menu* menu = Menu::create({a, b});
        parent->addChild(menu);
        return menu;
    }
    TouchDispatcher& touches() { return director.touchDispatcher(); }

    Director& director = Director::instance();
    Scene* scene = nullptr;
    ProbeItem *a = nullptr, *b = nullptr;
    Log log;
};

struct Step {
    enum Phase { Began, Moved, Ended, Cancelled } phase;
    Vec2 at;
};

struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    Log expected;
};

TEST_F(MenuTest, SelectsUnselectsAndActivatesAsTheTouchGoes) {
    const std::vector<GestureCase> cases = {
        {"tap", {{Step::Began, kA}, {Step::Ended, kA}}, {"A:selected", "A:unselected", "A:activate"}},
        {"move off and lift", {{Step::Began, kA}, {Step::Moved, kNowhere}, {Step::Ended, kNowhere}},
         {"A:selected", "A:unselected"}},
        {"move off and back", {{Step::Began, kA}, {Step::Moved, kNowhere}, {Step::Moved, kA}, {Step::Ended, kA}},
         {"A:selected", "A:unselected", "A:selected", "A:unselected", "A:activate"}},
        {"slide onto another", {{Step::Began, kA}, {Step::Moved, kB}, {Step::Ended, kB}},
         {"A:selected", "A:unselected", "B:selected", "B:unselected", "B:activate"}},
        {"cancelled", {{Step::Began, kA}, {Step::Cancelled, kA}}, {"A:selected", "A:unselected"}},
        {"begins off every item", {{Step::Began, kNowhere}, {Step::Moved, kA}, {Step::Ended, kA}}, {}},
    };
    // One menu serves all the cases, so every gesture must leave both items unselected or the next
    // case would start from the wrong state. That is checked after each case.
    addMenu(scene);
    for (const GestureCase& c : cases) {
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.phase) {
            case Step::Began: touches().touchBegan(1, s.at); break;
            case Step::Moved: touches().touchMoved(1, s.at); break;
            case Step::Ended: touches().touchEnded(1, s.at); break;
            case Step::Cancelled: touches().touchCancelled(1, s.at); break;
            }
        }
        // On lifting over an item the order is unselected first and activate second, so a callback
        // runs when the item no longer looks pressed.
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(a->isSelected() || b->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndDisabledMenusIgnoreTouches) {
    Menu* menu = addMenu(scene);
    a->setEnabled(false);
    b->setVisible(false);
    for (Vec2 at : {kA, kB}) {
        touches().touchBegan(1, at);
        touches().touchEnded(1, at);
    }
    // Item A is enabled again, so that the disabled menu alone can account for the log staying
    // empty.
    a->setEnabled(true);
    menu->setEnabled(false);
    touches().touchBegan(1, kA);
    touches().touchEnded(1, kA);
    EXPECT_TRUE(log.empty());
    // A touch that nobody claimed must not remain registered with the dispatcher.
    EXPECT_EQ(touches().activeTouchCount(), 0u);
}

TEST_F(MenuTest, AModalPopUpsMenuIsAskedFirstAndSwallowsWhatItClaims) {
    // Behind: the screen at priority 0. In front: a pop-up claiming everything at -138 whose
    // menu has the same priority and, as its child, registers first.
    ClaimAllLayer* screen = ClaimAllLayer::create(log, "screen", 0);
    scene->addChild(screen);
    ClaimAllLayer* popup = ClaimAllLayer::create(log, "popup", -138);
    Menu* menu = addMenu(popup);
    // The menu gives up its default priority for that of the pop-up, so the order of registration
    // decides between the two.
    menu->setTouchPriority(-138);
    scene->addChild(popup);

    touches().touchBegan(1, kA);
    touches().touchEnded(1, kA);
    EXPECT_EQ(log, (Log{"A:selected", "A:unselected", "A:activate"}));

    log.clear();
    touches().touchBegan(1, kNowhere);
    touches().touchEnded(1, kNowhere);
    // The touch misses both items, so the menu declines it and the pop-up claims and swallows it.
    // The screen behind must not log anything.
    EXPECT_EQ(log, (Log{"popup:began"}));
}

TEST_F(MenuTest, AHandlerAskedBeforeTheMenuCanTakeTheTouchAway) {
    addMenu(scene);
    // Lower numbers are asked first, so one less than the menu's priority puts this layer ahead of
    // it.
    ClaimAllLayer* front = ClaimAllLayer::create(log, "front", kMenuTouchPriority - 1);
    scene->addChild(front);
    touches().touchBegan(1, kA);
    touches().touchEnded(1, kA);
    EXPECT_EQ(log, (Log{"front:began"}));
}

TEST_F(MenuTest, AnItemMayCloseItsOwnPopUpWhenActivated) {
    Layer* popup = Layer::create();
    scene->addChild(popup);
    addMenu(popup);
    MenuItem* sender = nullptr;
    // This replaces the logging callback and removes the pop-up, with its menu and the item
    // itself, while the menu is still handling the touch.
    a->setCallback([&](MenuItem* item) {
        sender = item;
        popup->removeFromParent();
    });
    touches().touchBegan(1, kA);
    touches().touchEnded(1, kA);
    director.mainLoop(1.0 / 60); // drains the pool: the pop-up and its menu are gone
    // The item has been destroyed by now, so both pointers are compared as addresses and not
    // followed.
    EXPECT_EQ(sender, a);
    EXPECT_EQ(scene->childCount(), 0u);
    touches().touchBegan(1, kA); // nobody left to hear it
    touches().touchEnded(1, kA);
    EXPECT_EQ(touches().activeTouchCount(), 0u);
}

TEST_F(MenuTest, AlignsItemsInARowOrAColumnAroundItsOrigin) {
    Menu* menu = addMenu(scene);
    menu->alignItemsHorizontally(20);
    // Two widths of 100 and a gap of 20 make 220, so the row starts at -110 and the first centre
    // is at -110 + 50 = -60.
    EXPECT_EQ(a->position(), (Vec2{-60, 0}));
    EXPECT_EQ(b->position(), (Vec2{60, 0}));
    menu->alignItemsVertically(10);
    // The column is 50 + 10 + 50 = 110 high and begins at the top, so the first centre is at 55 -
    // 25 = 30.
    EXPECT_EQ(a->position(), (Vec2{0, 30}));
    EXPECT_EQ(b->position(), (Vec2{0, -30}));
}

TEST(MenuItemSpriteTest, ShowsTheImageOfItsStateAndTakesTheNormalImagesSize) {
    Node* normal = Node::create();
    normal->setContentSize({80, 40});
    Node* pressed = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentSize(), (Size{80, 40}));
    // Reads the three visible flags together, so each check also proves that the other images are
    // hidden.
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), pressed->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));

    // Without a disabled image the normal one stands in.
    Node* only = Node::create();
    MenuItemSprite* plain = MenuItemSprite::create(only, nullptr, nullptr);
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());
    // The normal image is required because it gives the item its size; without it create returns
    // null.
    EXPECT_EQ(MenuItemSprite::create(nullptr, pressed, nullptr), nullptr);
    // No fixture surrounds this test, so it resets the Director itself.
    Director::instance().reset();
}

} // namespace
