/*
 * Feeds a touch dispatcher began, moved, ended and cancelled events for numbered touches and
 * checks which handlers hear them, and in what order. Probes in a test append to one shared log,
 * so a single comparison covers the order, the receivers and the silence of the rest. The last
 * test goes through the director instead: a layer becomes a handler when it enters the running
 * scene with touch enabled, and stops being one when it leaves or touch is turned off. That test
 * resets the director at both ends, because the instance outlives it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// A handler that writes every call into a shared log as "name:event".
struct Probe : TouchHandler {
    // The log is held by reference, so it must outlive the probe. With claims false the probe is
    // asked about a touch but turns it down.
    Probe(std::string name, std::vector<std::string>& log, bool claims = true)
        : name_(std::move(name)), log_(log), claims_(claims) {}
    bool onTouchBegan(const Touch& touch) override {
        log_.push_back(name_ + ":began");
        // The hook runs before the claim is returned, so a test can change the handler list while
        // the dispatcher is still asking around.
        if (onBegan) onBegan(touch);
        return claims_;
    }
    void onTouchMoved(const Touch& touch) override {
        log_.push_back(name_ + ":moved");
        if (onMoved) onMoved(touch);
    }
    void onTouchEnded(const Touch&) override { log_.push_back(name_ + ":ended"); }
    void onTouchCancelled(const Touch&) override { log_.push_back(name_ + ":cancelled"); }

    std::string name_;
    std::vector<std::string>& log_;
    bool claims_;
    std::function<void(const Touch&)> onBegan, onMoved;
};

using Log = std::vector<std::string>;

class TouchDispatcherTest : public ::testing::Test {
protected:
    TouchDispatcher dispatcher;
    Log log;
};

TEST_F(TouchDispatcherTest, AsksByPriorityThenRegistrationAndFeedsOnlyClaimers) {
    // Lower numbers are asked first: first at -10, then idle and second, which share 0 and keep
    // their order of registration, then late at 5, although it was added before the others. idle
    // returns false, so it shows up under began and nowhere else.
    Probe late("late", log), first("first", log), second("second", log), idle("idle", log, false);
    dispatcher.addTargetedHandler(&late, 5, false);
    dispatcher.addTargetedHandler(&first, -10, false);
    dispatcher.addTargetedHandler(&idle, 0, false);
    dispatcher.addTargetedHandler(&second, 0, false);
    dispatcher.touchBegan(1, {10, 10});
    dispatcher.touchMoved(1, {12, 10});
    dispatcher.touchEnded(1, {15, 10});
    EXPECT_EQ(log, (Log{"first:began", "idle:began", "second:began", "late:began", "first:moved",
                        "second:moved", "late:moved", "first:ended", "second:ended", "late:ended"}));
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, SwallowingClaimerHidesTheTouchFromLaterHandlers) {
    Probe passer("passer", log, false), swallower("swallower", log), below("below", log);
    dispatcher.addTargetedHandler(&passer, -138, true); // swallows only what it claims
    // Being at -1, it is asked before below at 0, and its claim keeps the touch from going
    // further. passer has the same flag but declines, so the touch still gets this far.
    dispatcher.addTargetedHandler(&swallower, -1, true);
    dispatcher.addTargetedHandler(&below, 0, false);
    dispatcher.touchBegan(1, {});
    dispatcher.touchEnded(1, {});
    EXPECT_EQ(log, (Log{"passer:began", "swallower:began", "swallower:ended"}));
}

TEST_F(TouchDispatcherTest, TouchCarriesItsPreviousAndStartLocations) {
    Probe probe("p", log);
    std::vector<Vec2> seen;
    // Each move overwrites seen, so the second move is the one compared: now at {10, 5}, before
    // that at {4, 5}, started at {1, 1}, and a delta of 10 - 4 and 5 - 5, which is {6, 0}.
    probe.onMoved = [&](const Touch& t) {
        seen = {t.location(), t.previousLocation(), t.startLocation(), t.delta()};
    };
    dispatcher.addTargetedHandler(&probe, 0, false);
    dispatcher.touchBegan(3, {1, 1});
    dispatcher.touchMoved(3, {4, 5});
    dispatcher.touchMoved(3, {10, 5});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 5}, {4, 5}, {1, 1}, {6, 0}}));
}

TEST_F(TouchDispatcherTest, CancelledTouchReachesClaimersAsCancelled) {
    Probe a("a", log), b("b", log);
    dispatcher.addTargetedHandler(&a, 0, false);
    dispatcher.addTargetedHandler(&b, 1, false);
    dispatcher.touchBegan(1, {});
    dispatcher.touchCancelled(1, {});
    dispatcher.touchEnded(1, {}); // the touch is gone: nothing more
    EXPECT_EQ(log, (Log{"a:began", "b:began", "a:cancelled", "b:cancelled"}));
}

TEST_F(TouchDispatcherTest, HandlersChangedDuringDispatchApplyAfterward) {
    Probe remover("remover", log), victim("victim", log), newcomer("newcomer", log);
    remover.onBegan = [&](const Touch& t) {
        // Limits the change to the first touch; without this check touch 2 would try to add
        // newcomer a second time.
        if (t.id() == 1) {
            dispatcher.removeHandler(&victim);
            dispatcher.addTargetedHandler(&newcomer, 5, false);
        }
    };
    dispatcher.addTargetedHandler(&remover, 0, false);
    dispatcher.addTargetedHandler(&victim, 1, false);
    dispatcher.touchBegan(1, {});
    EXPECT_EQ(log, (Log{"remover:began"})); // victim is not asked, newcomer waits
    dispatcher.touchEnded(1, {});
    log.clear();
    dispatcher.touchBegan(2, {});
    // By touch 2 both changes are in force, and newcomer at 5 is asked after remover at 0.
    EXPECT_EQ(log, (Log{"remover:began", "newcomer:began"}));

    // A claimer removed while the touch is in flight hears nothing more, even in the same move.
    log.clear();
    // Both probes claimed touch 2, and remover hears the move first, so newcomer is gone before
    // its own turn comes.
    remover.onMoved = [&](const Touch&) { dispatcher.removeHandler(&newcomer); };
    dispatcher.touchMoved(2, {1, 0});
    dispatcher.touchEnded(2, {2, 0});
    EXPECT_EQ(log, (Log{"remover:moved", "remover:ended"}));
}

TEST_F(TouchDispatcherTest, DisablingCancelsTouchesInFlightAndDropsNewOnes) {
    Probe a("a", log);
    dispatcher.addTargetedHandler(&a, 0, false);
    dispatcher.touchBegan(1, {});
    dispatcher.setEnabled(false);
    // This move and the start of touch 2 both arrive while the dispatcher is disabled, so neither
    // leaves a log entry.
    dispatcher.touchMoved(1, {});
    dispatcher.touchBegan(2, {});
    dispatcher.setEnabled(true);
    dispatcher.touchEnded(1, {}); // ended after re-enabling: already cancelled
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));
}

TEST_F(TouchDispatcherTest, SeveralFingersAreTrackedApart) {
    Probe a("a", log);
    dispatcher.addTargetedHandler(&a, 0, false);
    dispatcher.touchBegan(1, {});
    dispatcher.touchBegan(2, {});
    // The fingers lift in a different order than they landed. Touch 1 must stay counted until its
    // own end arrives, so the count goes from 2 to 1 to 0.
    dispatcher.touchEnded(2, {});
    EXPECT_EQ(dispatcher.activeTouchCount(), 1u);
    dispatcher.touchEnded(1, {});
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

// A touch-enabled layer that claims everything and counts what it hears.
struct TouchLayer : Layer {
    // The pool owns the new layer, so a caller that needs it past the next drain must take its own
    // reference.
    static TouchLayer* make() { return autoreleased(new TouchLayer); }
    // The comma operator counts the touch first, then gives true as the claim.
    bool onTouchBegan(const Touch&) override { return ++began, true; }
    void onTouchEnded(const Touch&) override { ++ended; }
    int began = 0, ended = 0;
};

TEST(TouchLayer, IsRegisteredOnlyWhileRunningAndTouchEnabled) {
    Director& director = Director::instance();
    director.reset();
    director.setDesignResolution({768, 1152});
    director.runWithScene(Scene::create());
    TouchDispatcher& dispatcher = director.touchDispatcher();

    // This reference keeps the layer alive while it has no parent, so it can be checked and added
    // again after removeFromParent.
    RefPtr<TouchLayer> layer(TouchLayer::make());
    layer->setTouchEnabled(true);
    EXPECT_FALSE(dispatcher.hasHandler(layer.get())); // not running yet
    director.runningScene()->addChild(layer);
    EXPECT_TRUE(dispatcher.hasHandler(layer.get()));
    dispatcher.touchBegan(1, {});
    dispatcher.touchEnded(1, {});
    EXPECT_EQ(layer->ended, 1);

    // Leaving the tree mid-touch: it hears nothing more.
    dispatcher.touchBegan(2, {});
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher.hasHandler(layer.get()));
    // Touch 2 was claimed before the removal, so ended would reach 2 if the dispatcher still
    // followed the layer.
    dispatcher.touchEnded(2, {});
    EXPECT_EQ(layer->ended, 1);

    director.runningScene()->addChild(layer);
    // The other way out: the layer stays in the running scene, and turning touch off must be
    // enough to unregister it.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher.hasHandler(layer.get()));
    director.reset();
}

} // namespace
