/*
 * Runs actions on a node through the Director's real frame loop and checks on which frame they
 * fire and where they leave the node. The fixture puts a fresh scene with one node into the
 * Director singleton, and frame and runFrames advance it by a fixed step, 1/60 s unless a test
 * says otherwise. Durations thus turn into frame counts: 0.1 s is 6 frames and 0.5 s is 30.
 * Callbacks run inside mainLoop, before frames is raised, so they record frames + 1 as the current
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// A running scene with one node on it, and a frame loop on a fixed step.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& director = Director::instance();
        // The Director is shared by the whole process, so it is reset before the scene goes in and
        // again in TearDown.
        director.reset();
        director.setDesignResolution({768, 1152});
        director.runWithScene(Scene::create());
        node = Node::create();
        director.runningScene()->addChild(node);
    }
    void TearDown() override { Director::instance().reset(); }

    // Runs one frame and returns its number (1 for the first frame after SetUp).
    int frame(double dt = 1.0 / 60.0) {
        Director::instance().mainLoop(dt);
        // Raised only after the loop returns; a callback that read frames without adding 1 would
        // be one frame behind.
        return ++frames;
    }
    void runFrames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    Node* node = nullptr;
    int frames = 0;
};

TEST_F(ActionTest, CallbackAfterMoveFiresOnTheFrameTheTimeIsUp) {
    // 0.25 s at 60 fps is 15 frames; summing float or double steps must not slip to frame 16.
    struct Case { double step; int expectedFrame; };
    // The expected frame is the first one at or past 0.25 s: at 1/30 s that is 7.5 steps, hence 8,
    // and at 0.05 s exactly 5. The second case uses the step as rounded to a float.
    for (Case c : {Case{1.0 / 60.0, 15}, Case{double(1.0f / 60.0f), 15}, Case{1.0 / 30.0, 8},
                   Case{0.05, 5}}) {
        SCOPED_TRACE(c.step);
        node->setPosition(0, 0);
        int firedAt = 0;
        Vec2 positionWhenFired;
        node->runAction(Sequence::create(MoveTo::create(0.25f, {100, 50}), CallFunc::create([&] {
            firedAt = frames + 1;
            positionWhenFired = node->position();
        })));
        // firedAt doubles as the stop flag, with 0 for not yet; the cap of 20 ends the loop if the
        // callback never comes.
        for (int i = 0; i < 20 && !firedAt; ++i) frame(c.step);
        // The next case counts from frame 1 again on the same node.
        frames = 0;
        EXPECT_EQ(firedAt, c.expectedFrame);
        // The move must already stand on its exact end when the callback after it runs.
        EXPECT_EQ(positionWhenFired, Vec2(100, 50));
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, InstantsAtTheSameTimeRunInOneFrameInOrder) {
    std::vector<std::string> calls;
    auto mark = [&](std::string name) {
        return CallFunc::create([&calls, this, name] {
            calls.push_back(name + "@" + std::to_string(frames + 1));
        });
    };
    // The delay of 0.1 s separates two groups of instants: a and b belong to frame 1, c and d to
    // frame 6. A ScaleTo of zero length has to count as an instant too, or d would slip to frame
    // 7.
    node->runAction(Sequence::create(mark("a"), Place::create({5, 5}), mark("b"),
                                     DelayTime::create(0.1f), mark("c"), Hide::create(),
                                     ScaleTo::create(0, 3), mark("d")));
    runFrames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1", "b@1", "c@6", "d@6"}));
    EXPECT_EQ(node->position(), Vec2(5, 5));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->scale(), 3);
}

TEST_F(ActionTest, RepeatRunsExactlyItsCount) {
    std::vector<int> firedAt;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { firedAt.push_back(frames + 1); })),
        3));
    int instantRuns = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++instantRuns; }), 4));
    // 40 frames leave room for rounds ending at 24, 30 and 36, so a repeat too many would show up
    // in firedAt.
    runFrames(40);
    EXPECT_EQ(firedAt, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(instantRuns, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsTimeAndStopsByTag) {
    std::vector<int> firedAt;
    Action* loop = RepeatForever::create(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([&] { firedAt.push_back(frames + 1); })));
    loop->setTag(7);
    node->runAction(loop);
    runFrames(120);
    EXPECT_EQ(firedAt, (std::vector<int>{30, 60, 90, 120})); // no drift over the rounds
    EXPECT_EQ(node->getActionByTag(7), loop);

    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // Two more rounds would fit in here; the count staying at 4 shows the loop is really gone.
    runFrames(60);
    EXPECT_EQ(firedAt.size(), 4u);
}

TEST_F(ActionTest, ActionMayStopItselfOrRemoveItsNodeFromInside) {
    int runs = 0;
    Action* loop = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
        // The action is stopped while its own callback is still on the stack. The 60 frames would
        // allow ten rounds, so a loop that survived would push runs past 3.
        if (++runs == 3) node->stopActionByTag(1);
    })));
    loop->setTag(1);
    node->runAction(loop);
    runFrames(60);
    EXPECT_EQ(runs, 3);

    // RemoveSelf with cleanup: the node leaves, its other actions stop, and nothing touches it
    // afterwards (it is gone once the frame drains the pool).
    RefPtr<Node> watched(node);
    // Counts calls of the step behind RemoveSelf in the same sequence, which must not run once the
    // node is removed.
    int afterRemoval = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++afterRemoval; })));
    // An endless action next to the sequence, so that only the cleanup can bring the running count
    // down to 0.
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    runFrames(10);
    EXPECT_EQ(watched->parent(), nullptr);
    EXPECT_EQ(watched->numberOfRunningActions(), 0u);
    EXPECT_EQ(afterRemoval, 0);
}

TEST_F(ActionTest, PropertyActionsReachTheirEnds) {
    node->setPosition(10, 10);
    node->setRotation(350);
    node->runAction(Spawn::create(MoveBy::create(0.5f, {5, -5}), RotateTo::create(0.5f, 10),
                                  FadeTo::create(0.25f, 100), TintTo::create(0.5f, 10, 20, 30),
                                  ScaleBy::create(0.5f, 2, 3)));
    // 15 frames are 0.25 s, half of the 0.5 s actions: x has gone 2.5 of its 5 points, from 10 to
    // 12.5.
    runFrames(15);
    EXPECT_EQ(node->opacity(), 100); // the short fade is done at 0.25 s
    EXPECT_NEAR(node->position().x, 12.5f, 1e-4);
    // RotateTo takes the short way: from 350 through 360, not back through 180.
    EXPECT_GT(node->rotation(), 350);
    runFrames(15);
    EXPECT_EQ(node->position(), Vec2(15, 5));
    // The angle may end as 370 or as 10; adding 360 and taking the remainder makes both 10.
    EXPECT_NEAR(std::fmod(node->rotation() + 360, 360.f), 10, 1e-4);
    EXPECT_EQ(node->color(), (Color3B{10, 20, 30}));
    EXPECT_EQ(node->scaleX(), 2);
    EXPECT_EQ(node->scaleY(), 3);
}

TEST_F(ActionTest, RelativeShakeEndsWhereItStarted) {
    // A horizontal shake of 0.5 s and 10 points: a still move, then five relative moves.
    node->setPosition(100, 100);
    node->runAction(Sequence::create(MoveBy::create(0, {0, 0}), MoveBy::create(0.1f, {10, 0}),
                                     MoveBy::create(0.1f, {-10, 0}), MoveBy::create(0.1f, {5, 0}),
                                     MoveBy::create(0.1f, {-5, 0}), MoveBy::create(0.1f, {0, 0})));
    // One sample after each 0.1 s leg, and the exact comparison means no rounding may build up
    // from leg to leg.
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        runFrames(6);
        xs.push_back(node->position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{110, 100, 105, 100, 100}));
    EXPECT_EQ(node->position(), Vec2(100, 100));
}

TEST_F(ActionTest, BezierFollowsTheCurve) {
    node->setPosition(100, 100);
    // Points are offsets from the start. Halfway, x is 3/8 of 100 plus 1/8 of 100 = 50, and y is
    // 3/8 of 100 twice = 75.
    BezierConfig path{{0, 100}, {100, 100}, {100, 0}};
    node->runAction(BezierBy::create(1, path));
    runFrames(30); // t = 0.5: 3/8 c1 + 3/8 c2 + 1/8 end
    EXPECT_NEAR(node->position().x, 100 + 50, 1e-3);
    EXPECT_NEAR(node->position().y, 100 + 75, 1e-3);
    runFrames(30);
    EXPECT_EQ(node->position(), Vec2(200, 100));

    // The To form takes its points as absolute positions, so it ends on (10, 20) wherever the node
    // stood before.
    node->runAction(BezierTo::create(0.5f, {{0, 0}, {0, 0}, {10, 20}}));
    runFrames(30);
    EXPECT_EQ(node->position(), Vec2(10, 20));
}

TEST_F(ActionTest, ReverseUndoesAndCloneRunsOnItsOwn) {
    node->setPosition(10, 10);
    // Four steps of 0.2 s each. The reverse has to undo them in the opposite order, and it is
    // built before there has run, so it cannot rely on values noted while running.
    FiniteTimeAction* there = Sequence::create(MoveBy::create(0.2f, {30, 40}), ScaleBy::create(0.2f, 2),
                                               RotateBy::create(0.2f, 45), FadeOut::create(0.2f));
    node->runAction(Sequence::create(there, there->reverse()));
    runFrames(96); // 0.8 s there, 0.8 s back
    EXPECT_NEAR(node->position().x, 10, 1e-4);
    EXPECT_NEAR(node->position().y, 10, 1e-4);
    EXPECT_NEAR(node->scale(), 1, 1e-6);
    EXPECT_NEAR(node->rotation(), 0, 1e-4);
    EXPECT_EQ(node->opacity(), 255);

    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr); // "to" actions have no reverse

    // A running action cannot run on a second node; its clone can.
    Node* other = Node::create();
    Director::instance().runningScene()->addChild(other);
    Action* move = node->runAction(MoveBy::create(0.5f, {10, 0}));
    other->runAction(move);
    // The refused call leaves the second node without an action, while the first node keeps its
    // own.
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    other->runAction(move->clone());
    runFrames(30);
    EXPECT_NEAR(other->position().x, 10, 1e-4);
}

TEST_F(ActionTest, EaseCurvesKeepTheirEndsAndShape) {
    for (EaseCurve curve : {EaseCurve::SineIn, EaseCurve::SineOut, EaseCurve::SineInOut, EaseCurve::In,
                            EaseCurve::Out, EaseCurve::InOut, EaseCurve::BackIn, EaseCurve::BackOut,
                            EaseCurve::ElasticIn, EaseCurve::ElasticOut, EaseCurve::BounceIn,
                            EaseCurve::BounceOut}) {
        SCOPED_TRACE(int(curve));
        // The elastic curves are given 0.3 where the others get 2.
        float rate = curve == EaseCurve::ElasticIn || curve == EaseCurve::ElasticOut ? 0.3f : 2.0f;
        EXPECT_EQ(easeProgress(curve, 0, rate), 0);
        EXPECT_EQ(easeProgress(curve, 1, rate), 1);
    }
    EXPECT_NEAR(easeProgress(EaseCurve::SineOut, 0.5, 0), std::sin(std::numbers::pi / 4), 1e-12);
    // 0.5 to the power of 3 is 0.125.
    EXPECT_NEAR(easeProgress(EaseCurve::In, 0.5, 3), 0.125, 1e-12);
    EXPECT_GT(easeProgress(EaseCurve::BackOut, 0.7, 0), 1.0);  // overshoots, then settles
    EXPECT_GT(easeProgress(EaseCurve::ElasticOut, 0.2, 0.3f), 1.0);

    // An eased popup lands exactly on its scale.
    node->setScale(1.1f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 1)));
    // 12 frames are the full 0.2 s. The curve overshoots on the way, yet the last frame must give
    // exactly 1.
    runFrames(12);
    EXPECT_EQ(node->scale(), 1);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheRunningTreeWait) {
    // No parent holds this node at first, so the test keeps it alive itself.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.1f, {10, 0}));
    runFrames(30);
    EXPECT_EQ(loose->position(), Vec2(0, 0));
    EXPECT_EQ(loose->numberOfRunningActions(), 1u);

    Director::instance().runningScene()->addChild(loose);
    // The whole 0.1 s is still to run after the wait: time spent outside the tree does not count.
    runFrames(6);
    EXPECT_EQ(loose->position(), Vec2(10, 0));

    // Taken out without cleanup (to move it elsewhere): its action waits and then goes on.
    loose->runAction(MoveBy::create(0.2f, {10, 0}));
    // Half of the 12 frames: x goes from 10 to 15, stays there during the 30 frames outside, and
    // needs the other 6 frames to reach 20.
    runFrames(6);
    loose->removeFromParent(false);
    runFrames(30);
    EXPECT_NEAR(loose->position().x, 15, 1e-4);
    node->addChild(loose);
    runFrames(6);
    EXPECT_EQ(loose->position(), Vec2(20, 0));
}

TEST_F(ActionTest, NullPartsAreRefusedWithoutACrash) {
    // One null part refuses the whole sequence, even next to a valid action, and runAction hands
    // null back instead of queueing it.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {}), static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

} // namespace
