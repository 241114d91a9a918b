/*
 * Drives the Director singleton by hand, one mainLoop call per frame, and checks how it fits the
 * design to the screen, changes scenes, pauses, ends and passes on input. Small recording scenes,
 * layers and a renderer write what happens to them into logs and counters owned by the test. Scene
 * changes asked for between frames take effect only when the next frame runs, so the tests count
 * frames exactly. The director is reset before and after each test because its state is shared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/FrameRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace {

using namespace engine;

// Draws nothing and notes which scene it was handed in each frame. The pointers are not retained,
// so they serve for comparison only.
struct CountingRenderer : FrameRenderer {
    void renderFrame(Scene& scene) override { drawn.push_back(&scene); }
    std::vector<Scene*> drawn;
};

// A scene that records its running-state calls as "name:event".
struct RecordingScene : Scene {
    // The scene is autoreleased, so someone must take hold of it before the pool drains. It writes
    // through a raw pointer to the log, which must outlive it.
    static RecordingScene* make(std::vector<std::string>* log, std::string name) {
        auto* scene = autoreleased(new RecordingScene);
        scene->log_ = log;
        scene->setName(std::move(name));
        return scene;
    }
    void onEnter() override {
        // The base class goes first on the way in, and the record goes first on the way out, so a
        // scene's entries bracket its time as a fully entered scene.
        Scene::onEnter();
        log_->push_back(name() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name() + ":entered");
    }
    void onExit() override {
        log_->push_back(name() + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name() + ":cleanup");
        Scene::cleanup();
    }
    std::vector<std::string>* log_ = nullptr;
};

struct BackKeyLayer : Layer {
    static BackKeyLayer* make(int* presses) {
        auto* layer = autoreleased(new BackKeyLayer);
        layer->presses_ = presses;
        return layer;
    }
    // Counting through a pointer lets several layers share one counter.
    void onBackKey() override { ++*presses_; }
    int* presses_ = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the resolution is set, because it also drops view settings such
        // as the minimum visible size.
        director.reset();
        director.setDesignResolution({768, 1152});
    }
    void TearDown() override { director.reset(); }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) director.mainLoop(1.0 / 60);
    }

    Director& director = Director::instance();
    std::vector<std::string> log;
};

TEST_F(DirectorTest, NoBorderCoversTheScreenAndShowsTheMiddle) {
    struct Case { Size frame; Vec2 origin; Size visible; float scale; };
    // The larger of the two frame-to-design ratios wins. For 1080 × 1920 these are 1.41 and 1.67,
    // so 1080 / 1.67 = 648 design points of width are visible, starting at (768 - 648) / 2 = 60.
    for (Case c : {Case{{1080, 1920}, {60, 0}, {648, 1152}, 1920.f / 1152},     // 9:16
                   Case{{1536, 2048}, {0, 64}, {768, 1024}, 2},                 // 3:4
                   Case{{768, 1152}, {0, 0}, {768, 1152}, 1}}) {                // 2:3
        SCOPED_TRACE(c.frame.width);
        director.setFrameSize(c.frame);
        EXPECT_NEAR(director.visibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(director.visibleOrigin().y, c.origin.y, 1e-3);
        EXPECT_NEAR(director.visibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(director.visibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(director.viewScaleX(), c.scale, 1e-5);
        // Compared exactly, since one scale serves both axes and nothing is stretched.
        EXPECT_EQ(director.viewScaleX(), director.viewScaleY());

        // The screen's corners (pixels, y down) are the visible rectangle's corners.
        Vec2 topLeft = director.screenToDesign({0, 0});
        Vec2 bottomRight = director.screenToDesign({c.frame.width, c.frame.height});
        EXPECT_NEAR(topLeft.x, c.origin.x, 1e-3);
        EXPECT_NEAR(topLeft.y, c.origin.y + c.visible.height, 1e-3);
        EXPECT_NEAR(bottomRight.x, c.origin.x + c.visible.width, 1e-3);
        EXPECT_NEAR(bottomRight.y, c.origin.y, 1e-3);
    }
}

// A least visible width keeps the 9:16 width on taller phones: there the scale follows the width
// and the visible height grows past the design's top and bottom, evenly on both sides.
TEST_F(DirectorTest, MinimumVisibleWidthLetsTallScreensShowMoreHeight) {
    // Only the width has a minimum; 0 leaves the height free.
    director.setMinimumVisibleSize({648, 0});
    struct Case { Size frame; Vec2 origin; Size visible; };
    // At 720 × 1560 the height ratio would leave only about 532 points of width, so the scale
    // becomes 720 / 648 = 1.11. The visible height is then 1560 / 1.11 = 1404, and the origin
    // (1152 - 1404) / 2 = -126.
    for (Case c : {Case{{720, 1280}, {60, 0}, {648, 1152}},       // 9:16: as without the least
                   Case{{768, 1024}, {0, 64}, {768, 1024}},       // 3:4: as without the least
                   Case{{720, 1560}, {60, -126}, {648, 1404}},    // 9:19.5
                   Case{{720, 1680}, {60, -180}, {648, 1512}},    // 9:21
                   Case{{390, 844}, {60, -125.169f}, {648, 1402.338f}}}) { // a phone browser
        SCOPED_TRACE(c.frame.height);
        director.setFrameSize(c.frame);
        EXPECT_NEAR(director.visibleOrigin().x, c.origin.x, 1e-2);
        EXPECT_NEAR(director.visibleOrigin().y, c.origin.y, 1e-2);
        EXPECT_NEAR(director.visibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(director.visibleSize().height, c.visible.height, 1e-2);
        const Vec2 topLeft = director.screenToDesign({0, 0});
        const Vec2 bottomRight = director.screenToDesign({c.frame.width, c.frame.height});
        EXPECT_NEAR(topLeft.x, c.origin.x, 1e-2);
        EXPECT_NEAR(topLeft.y, c.origin.y + c.visible.height, 1e-2);
        EXPECT_NEAR(bottomRight.x, c.origin.x + c.visible.width, 1e-2);
        EXPECT_NEAR(bottomRight.y, c.origin.y, 1e-2);
        // The design area lands centred, inside the screen's height on a tall phone.
        const Rect viewport = director.viewportRect();
        // A negative origin turns into a positive pixel margin: 126 × 1.11 = 140 pixels below the
        // design area on the 720 × 1560 screen. On the 3:4 screen the sign is the other way and
        // the area overhangs.
        EXPECT_NEAR(viewport.origin.y, -c.origin.y * director.viewScaleY(), 1e-2);
    }
    director.reset();
    EXPECT_EQ(director.minimumVisibleSize().width, 0);
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectInTheNextFrame) {
    CountingRenderer renderer;
    director.setFrameRenderer(&renderer);
    director.runWithScene(RecordingScene::make(&log, "a"));
    Scene* a = director.runningScene();
    EXPECT_TRUE(a->isRunning());
    // Held by the test so that it can still be questioned after its scene has gone.
    RefPtr<Node> mover(Node::create());
    a->addChild(mover);
    // Ten seconds is far longer than the single frame run below, so the action can only have
    // disappeared because the scene was cleaned up.
    mover->runAction(MoveBy::create(10, {600, 0}));

    Scene* b = RecordingScene::make(&log, "b");
    director.replaceScene(b);
    EXPECT_EQ(director.runningScene(), a);
    runFrames(1);
    EXPECT_EQ(director.runningScene(), b);
    // Only the new scene was drawn: the swap happens before drawing within the frame.
    EXPECT_EQ(renderer.drawn, (std::vector<Scene*>{b}));
    // The old scene is left and cleaned up completely before the new one is entered, so the two
    // never run together without a transition.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:entered", "a:exit", "a:cleanup",
                                             "b:enter", "b:entered"}));
    EXPECT_FALSE(mover->isRunning()); // the old scene's nodes stopped with it
    EXPECT_EQ(mover->numberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, TransitionHandsOverToTheIncomingScene) {
    int backPresses = 0;
    director.runWithScene(RecordingScene::make(&log, "out"));
    Scene* outgoing = director.runningScene();
    Layer* outLayer = BackKeyLayer::make(&backPresses);
    outLayer->setBackKeyEnabled(true);
    outgoing->addChild(outLayer);
    // The test keeps its own references to the incoming scene and the transition, because it
    // inspects both after the director has switched.
    RefPtr<Scene> incoming(RecordingScene::make(&log, "in"));
    RefPtr<TransitionScene> transition(TransitionScene::create(1.0f, incoming));
    director.replaceScene(transition);
    // Drops the entries of the outgoing scene's start, leaving only what the transition causes.
    log.clear();

    runFrames(1);
    EXPECT_TRUE(director.isInTransition());
    EXPECT_EQ(transition->outgoingScene(), outgoing);
    EXPECT_TRUE(outgoing->isRunning()); // both run while the transition runs
    EXPECT_TRUE(incoming->isRunning());
    EXPECT_FALSE(director.touchDispatcher().isEnabled());
    // The outgoing layer is still running and listening, so a count of 0 shows that the director
    // itself holds the key back during a transition.
    director.dispatchBackKey();
    EXPECT_EQ(backPresses, 0);
    // The incoming scene is entered but not yet told that the transition finished; that waits for
    // the last tick.
    EXPECT_EQ(log, (std::vector<std::string>{"in:enter"}));

    runFrames(29);
    // 30 frames have run but only 29 ticks, because the frame that swaps the transition in does
    // not advance it.
    EXPECT_NEAR(transition->progress(), 29 / 60.f, 1e-4); // its first tick is the frame after
    runFrames(30);
    // Now 60 frames and 59 ticks, one short of the full second.
    EXPECT_FALSE(transition->isFinished());
    EXPECT_EQ(director.runningScene(), transition.get());
    runFrames(1); // the 60th tick ends it; the same frame swaps in and draws the incoming scene
    EXPECT_TRUE(transition->isFinished());
    EXPECT_EQ(director.runningScene(), incoming.get());
    EXPECT_FALSE(director.isInTransition());
    EXPECT_TRUE(director.touchDispatcher().isEnabled());
    EXPECT_TRUE(incoming->isRunning());
    // The outgoing scene is left and cleaned up before the incoming one is told it has finished
    // entering, and the incoming scene is not entered a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"in:enter", "out:exit", "out:cleanup", "in:entered"}));
}

TEST_F(DirectorTest, PausedLoopNeitherTicksNorDraws) {
    CountingRenderer renderer;
    director.setFrameRenderer(&renderer);
    director.runWithScene(Scene::create());
    int ticks = 0;
    director.runningScene()->schedule("t", [&](float) { ++ticks; });
    runFrames(2);
    director.pause();
    runFrames(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(renderer.drawn.size(), 2u);
    director.resume();
    runFrames(1);
    // One tick for the one frame after resuming: the five paused frames are not made up for.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(renderer.drawn.size(), 3u);
}

TEST_F(DirectorTest, EndTearsTheSceneDownAtTheEndOfTheFrame) {
    director.runWithScene(RecordingScene::make(&log, "s"));
    // Calls end() from inside a callback of the very scene it will remove. The scene has to
    // survive until the frame is over, so the teardown is put off till then.
    director.runningScene()->scheduleOnce("quit", [&](float) { director.end(); }, 0);
    runFrames(1);
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"s:enter", "s:entered", "s:exit", "s:cleanup"}));
}

TEST_F(DirectorTest, BackKeyReachesEveryRunningLayerThatListens) {
    int on = 0, off = 0, removed = 0;
    director.runWithScene(Scene::create());
    Scene* scene = director.runningScene();
    Layer* listening = BackKeyLayer::make(&on);
    listening->setBackKeyEnabled(true);
    scene->addChild(listening);
    // Shares its counter with its parent, so a total of 2 shows that a parent and its child are
    // both reached.
    Layer* nested = BackKeyLayer::make(&on);
    nested->setBackKeyEnabled(true);
    listening->addChild(nested);
    scene->addChild(BackKeyLayer::make(&off)); // back key off (the default)
    // The reference keeps the layer alive after its removal, so a count of 0 means that it was not
    // called, not that it was destroyed.
    RefPtr<Layer> gone(BackKeyLayer::make(&removed));
    gone->setBackKeyEnabled(true);
    scene->addChild(gone);
    gone->removeFromParent();

    director.dispatchBackKey();
    EXPECT_EQ(on, 2);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(removed, 0);
}

TEST_F(DirectorTest, PixelTouchesArriveInDesignPoints) {
    director.setFrameSize({1080, 1920});
    director.runWithScene(Scene::create());
    struct Claimer : Layer {
        bool onTouchBegan(const Touch& touch) override {
            at = touch.location();
            return true;
        }
        Vec2 at;
    };
    auto* layer = autoreleased(new Claimer);
    layer->setTouchEnabled(true);
    director.runningScene()->addChild(layer);
    // With a scale of 1920 / 1152, x is 540 / 1.67 + 60 = 384 and y is (1920 - 960) / 1.67 = 576,
    // the centre of the design.
    director.dispatchTouchBegan(0, {540, 960}); // the middle of the screen
    EXPECT_NEAR(layer->at.x, 384, 1e-3);
    EXPECT_NEAR(layer->at.y, 576, 1e-3);
}

TEST_F(DirectorTest, FrameDrainsTheAutoreleasePool) {
    struct Mortal : Node {
        explicit Mortal(bool* dead) : dead_(dead) {}
        ~Mortal() override { *dead_ = true; }
        bool* dead_;
    };
    bool dead = false;
    // Nothing else refers to the node, so draining the pool at the end of the frame destroys it,
    // and its destructor sets the flag.
    autoreleased(new Mortal(&dead));
    runFrames(1);
    EXPECT_TRUE(dead);
    EXPECT_EQ(director.frameCount(), 1u);
}

} // namespace
