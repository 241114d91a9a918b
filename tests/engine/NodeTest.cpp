/*
 * Tests the scene-graph node: draw order, transforms, cascading colour and opacity, ownership, and
 * entering or leaving the running tree. Static tests build small trees held by a RefPtr and query
 * them directly. The tests about running nodes start a scene on the Director and step it with
 * mainLoop at a sixtieth of a second, so that scheduled callbacks and actions advance by known
 * amounts. Since the Director is shared, the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        Director::instance().setDesignResolution({768, 1152});
    }
    void TearDown() override { Director::instance().reset(); }

    static Node* named(const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        return node;
    }
    // Collects names in the order the nodes are visited, with the root itself among them, so a
    // test can see which children come before their parent.
    static std::vector<std::string> drawOrder(Node& root) {
        std::vector<std::string> names;
        root.forEachInDrawOrder([&](Node& n) { names.push_back(n.name()); });
        return names;
    }
    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
    }

    std::vector<std::string> calls; // outlives the scene, which TearDown tears down
};

TEST_F(NodeTest, DrawsByZOrderKeepingTheOrderOfAddingForEqualZ) {
    RefPtr<Node> root(named("root"));
    root->addChild(named("a0"), 0);
    root->addChild(named("b-1"), -1);
    root->addChild(named("c2"), 2);
    root->addChild(named("d0"), 0);
    root->addChild(named("e-1"), -1);
    // Children with negative z come before their parent, the others after it. Among equal z the
    // order of adding holds, so "b-1" precedes "e-1".
    EXPECT_EQ(drawOrder(*root), (std::vector<std::string>{"b-1", "e-1", "root", "a0", "d0", "c2"}));

    // A new z re-sorts; among equal z the moved child comes last.
    root->getChildByName("a0")->setZOrder(2);
    // The names keep the first z as a label: "e-1" now has z 0 and follows "d0", which was there
    // before it.
    root->getChildByName("e-1")->setZOrder(0);
    EXPECT_EQ(drawOrder(*root), (std::vector<std::string>{"b-1", "root", "d0", "e-1", "c2", "a0"}));

    // An invisible node hides its whole subtree.
    Node* c2 = root->getChildByName("c2");
    c2->addChild(named("under-c2"));
    c2->setVisible(false);
    EXPECT_EQ(drawOrder(*root), (std::vector<std::string>{"b-1", "root", "d0", "e-1", "a0"}));
    EXPECT_EQ(root->children().front()->name(), "b-1"); // children() is the draw order
}

TEST_F(NodeTest, TransformPlacesContentByAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        float sx, sy, rotation;
        Rect expectedBox;
        Vec2 cornerInParent; // where the content's (100, 0) corner lands
    };
    const Case cases[] = {
        {"bottom-left anchor", {0, 0}, false, 1, 1, 0, {50, 60, 100, 40}, {150, 60}},
        {"centred", {0.5f, 0.5f}, false, 1, 1, 0, {0, 40, 100, 40}, {100, 40}},
        {"centred, scaled", {0.5f, 0.5f}, false, 2, 0.5f, 0, {-50, 50, 200, 20}, {150, 50}},
        {"centred, turned 90 clockwise", {0.5f, 0.5f}, false, 1, 1, 90, {30, 10, 40, 100}, {30, 10}},
        {"anchor ignored for position", {0.5f, 0.5f}, true, 1, 1, 0, {50, 60, 100, 40}, {150, 60}},
    };
    // In the scaled case the anchor lies at (50, 20) in the content and the scale makes that (100,
    // 10), so the box starts at (50 - 100, 60 - 10) = (-50, 50). In the turned case the corner is
    // (50, -20) from the anchor, which a clockwise quarter turn makes (-20, -50), landing at (30,
    // 10).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> node(Node::create());
        node->setContentSize({100, 40});
        node->setPosition(50, 60);
        node->setAnchorPoint(c.anchor);
        // When the anchor is ignored for position, the content's bottom-left corner goes to the
        // position itself, as the last case expects.
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScale(c.sx, c.sy);
        node->setRotation(c.rotation);
        Rect box = node->boundingBox();
        expectNear(box.origin, c.expectedBox.origin);
        EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3);
        expectNear(node->nodeToParentTransform().apply(Vec2{100, 0}), c.cornerInParent);
    }
}

TEST_F(NodeTest, ConvertsBetweenWorldAndNestedNodeSpaces) {
    RefPtr<Node> root(Node::create());
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    root->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    // The parent's scale doubles this offset: 100 + 2 * 10 = 120 in world x, and y stays at 200.
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);

    // The child's centre sits at parent (10, 0), world (120, 200).
    expectNear(child->convertToWorldSpace({5, 5}), {120, 200});
    expectNear(child->convertToNodeSpace({120, 200}), {5, 5});
    // The AR variants measure from the anchor point, here the centre (5, 5), so the same world
    // point becomes (0, 0).
    expectNear(child->convertToNodeSpaceAR({120, 200}), {0, 0});
    expectNear(child->convertToWorldSpaceAR({0, 0}), {120, 200});
    // Clockwise: the child's +x points down the screen.
    expectNear(child->convertToWorldSpace({10, 5}), {120, 190});
    // A point outside the content is used, because the conversions must hold for the whole plane
    // and be each other's inverse.
    Vec2 p{37, -11};
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);

    // The walk in draw order leaves the same world transforms that visit would.
    root->forEachInDrawOrder([](Node&) {});
    expectNear(child->worldTransform().apply(Vec2{5, 5}), {120, 200});
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    // With both cascades off the child shows its own values, 128 and white, whatever the parent
    // has.
    EXPECT_EQ(child->displayedOpacity(), 128);
    EXPECT_EQ(child->displayedColor(), colors::white);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The two opacities multiply: 128 * 128 / 255 is 64.25, stored as 64. A white child takes on
    // the parent's colour unchanged.
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(child->opacity(), 128); // own values stay

    Node* late = Node::create(); // a child added later takes the cascade too
    parent->addChild(late);
    EXPECT_EQ(late->displayedOpacity(), 128);
    parent->setOpacity(0);
    EXPECT_EQ(late->displayedOpacity(), 0);
    late->removeFromParent();
    // Once out of the parent, the child must fall back to its own full opacity instead of keeping
    // the 0 it inherited.
    EXPECT_EQ(late->displayedOpacity(), 255);
}

TEST_F(NodeTest, ParentsOwnChildrenAndRefuseBadAdds) {
    // Adds one to an outside counter when destroyed, so the test can tell when a node really dies
    // without touching freed memory.
    struct Counted : Node {
        explicit Counted(int* deaths) : deaths_(deaths) {}
        ~Counted() override { ++*deaths_; }
        int* deaths_;
    };
    int deaths = 0;
    Node* parent = Node::create();
    // This reference carries the parent through the drain below and is given back by the release
    // at the end of the test.
    parent->retain();
    Node* child = autoreleased(new Counted(&deaths));
    Node* user = autoreleased(new Counted(&deaths));
    parent->addChild(child, 3, 42);
    parent->setUserObject(user);
    // The drain drops the pool's references. From here the parent alone keeps the child and the
    // user object alive.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(child->zOrder(), 3);

    RefPtr<Node> other(Node::create());
    // Each of the three bad adds must leave the tree as it was, which the parent and child counts
    // below confirm.
    other->addChild(child);         // already has a parent
    child->addChild(parent);        // would make a cycle
    parent->addChild(nullptr);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(other->childCount(), 0u);
    EXPECT_EQ(child->childCount(), 0u);

    // This is the last reference to the parent, so its destruction must also free the child and
    // the user object, giving two deaths.
    parent->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(NodeTest, RemovalHelpersFindTheirChild) {
    RefPtr<Node> root(Node::create());
    // The second argument is the z order and the third the tag by which the child is found later.
    root->addChild(Node::create(), 0, 1);
    root->addChild(Node::create(), 0, 2);
    root->addChild(named("n"), 0, 3);
    root->removeChildByTag(2);
    EXPECT_EQ(root->getChildByTag(2), nullptr);
    EXPECT_EQ(root->childCount(), 2u);
    root->removeChildByTag(99); // none: nothing happens
    root->getChildByName("n")->removeFromParent();
    EXPECT_EQ(root->getChildByName("n"), nullptr);
    root->removeAllChildren();
    EXPECT_EQ(root->childCount(), 0u);
}

// Records the running-state calls a node receives.
struct Recorder : Node {
    // The node keeps a pointer to the log, not a copy, so the log must outlive it. The fixture's
    // member serves for that.
    static Recorder* make(std::vector<std::string>* log, std::string name) {
        auto* r = autoreleased(new Recorder);
        r->log_ = log;
        r->setName(std::move(name));
        return r;
    }
    void onEnter() override {
        Node::onEnter();
        // Entering is logged after the base call and leaving before it, so a node's own line comes
        // before its children's on the way out and after them on the way in.
        log_->push_back(name() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(name() + ":entered");
    }
    void onExit() override {
        log_->push_back(name() + ":exit");
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back(name() + ":cleanup");
        Node::cleanup();
    }
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(NodeTest, LeavingTheRunningTreeStopsActionsAndCallbacks) {
    Director& director = Director::instance();
    director.runWithScene(Scene::create());
    Recorder* node = Recorder::make(&calls, "n");
    RefPtr<Node> keep(node); // outlives the frame's drain while out of the tree
    Node* child = Node::create();
    node->addChild(child);
    int ticks = 0;
    // Both the callback and the action are given to a child whose tree is not running yet. They
    // must wait, not be lost, until the tree joins the scene.
    child->schedule("tick", [&](float) { ++ticks; });
    child->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(ticks, 0); // not running yet: waiting

    director.runningScene()->addChild(node);
    EXPECT_TRUE(node->isRunning());
    EXPECT_TRUE(child->isRunning());
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(ticks, 1);
    // The action covers 60 units in one second, so a single frame of 1/60 second moves the child
    // by 1.
    EXPECT_NEAR(child->position().x, 1, 1e-4);

    node->removeFromParent(); // with cleanup
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // The scene was already running, so the node gets the end-of-transition call straight after
    // entering. On removal it exits before it is cleaned up.
    EXPECT_EQ(calls, (std::vector<std::string>{"n:enter", "n:entered", "n:exit", "n:cleanup"}));

    // Back in the tree, it runs what it is given afresh.
    director.runningScene()->addChild(node);
    // A delay of 0 fires in the next frame and adds 10 to the 1 already counted. A total of 11
    // also proves that the old "tick" did not come back, since it would make 12.
    child->scheduleOnce("again", [&](float) { ticks += 10; }, 0);
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(ticks, 11);
}

TEST_F(NodeTest, PauseSchedulerAndActionsHoldsOnlyThatNode) {
    Director& director = Director::instance();
    director.runWithScene(Scene::create());
    Node* paused = Node::create();
    Node* child = Node::create();
    paused->addChild(child);
    director.runningScene()->addChild(paused);
    // Counts its per-frame updates, to show that pausing also stops scheduleUpdate and not just
    // actions.
    struct Updating : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* updating = autoreleased(new Updating);
    director.runningScene()->addChild(updating);
    updating->scheduleUpdate();
    paused->runAction(MoveBy::create(1, {60, 0}));
    child->runAction(MoveBy::create(1, {60, 0}));

    paused->pauseSchedulerAndActions();
    updating->pauseSchedulerAndActions();
    for (int i = 0; i < 10; ++i) director.mainLoop(1.0 / 60);
    EXPECT_EQ(paused->position().x, 0);
    // Pausing does not reach the children: ten frames of 1 unit move the child by 10 while its
    // parent stays at 0.
    EXPECT_NEAR(child->position().x, 10, 1e-3);
    EXPECT_EQ(updating->updates, 0);

    paused->resumeSchedulerAndActions();
    updating->resumeSchedulerAndActions();
    director.mainLoop(1.0 / 60);
    // The action goes on from where it stopped. The paused frames are not made up, so the node is
    // at 1 and not at 11.
    EXPECT_NEAR(paused->position().x, 1, 1e-3);
    EXPECT_EQ(updating->updates, 1);
}

} // namespace
