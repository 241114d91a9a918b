/*
 * Ticks a scheduler by hand and checks which callbacks run, on which frame and in what order. Time
 * moves only through the fixture's tick, so a delay converts directly to a frame number: 0.25 s is
 * frame 15. Targets are plain ints whose addresses identify them; their values are not used. Later
 * tests change the schedule from inside callbacks, pause targets and scale time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace {

using engine::Scheduler;

// A scheduler of its own, ticked on a fixed 1/60 s step; frames are numbered from 1.
class SchedulerTest : public ::testing::Test {
protected:
    int tick() {
        // Callbacks run inside update, before frame is raised, which is why recordInto stores
        // frame + 1.
        scheduler.update(1.0f / 60.0f);
        return ++frame;
    }
    void tickFrames(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // A callback that records the frame it runs in.
    engine::SchedulerCallback recordInto(std::vector<int>& frames) {
        // Holds a reference to the caller's vector, so the vector must outlive the ticks that can
        // run this callback.
        return [this, &frames](float) { frames.push_back(frame + 1); };
    }

    Scheduler scheduler;
    int frame = 0;
    int a = 0, b = 0; // two targets
};

TEST_F(SchedulerTest, OneShotsAndIntervalsFireOnTheRightFrames) {
    std::vector<int> once, atNextTick, everyTenth, delayedThrice;
    scheduler.scheduleOnce(&a, "once", recordInto(once), 0.25f);
    scheduler.scheduleOnce(&a, "next", recordInto(atNextTick), 0);
    scheduler.schedule(&a, "tenth", recordInto(everyTenth), 0.1f);
    // The delay replaces the first interval and isn't added to it: 0.5 s gives frame 30, then two
    // repeats 6 frames apart give 36 and 42.
    scheduler.schedule(&b, "thrice", recordInto(delayedThrice), 0.1f, 2, 0.5f);
    tickFrames(72);
    EXPECT_EQ(once, (std::vector<int>{15}));
    EXPECT_EQ(atNextTick, (std::vector<int>{1}));
    EXPECT_EQ(everyTenth, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72}));
    EXPECT_EQ(delayedThrice, (std::vector<int>{30, 36, 42})); // repeat 2 = three runs in all
    EXPECT_FALSE(scheduler.isScheduled(&a, "once"));
    EXPECT_FALSE(scheduler.isScheduled(&b, "thrice"));
    EXPECT_TRUE(scheduler.isScheduled(&a, "tenth"));
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItLastRan) {
    std::vector<float> dts;
    // Repeat 1 means two runs, on frames 30 and 60. The argument is the time gathered since the
    // last run, not the 1/60 s of the current tick.
    scheduler.schedule(&a, "k", [&](float dt) { dts.push_back(dt); }, 0.5f, 1);
    tickFrames(60);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.5f, 1e-4);
    EXPECT_NEAR(dts[1], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    // Registered first, yet expected last: updates go before timers. Among updates the lower
    // number runs first, and equal priorities keep the order in which they were added.
    scheduler.schedule(&a, "timer", [&](float) { order.push_back("timer"); }, 0);
    scheduler.scheduleUpdate(&a, 5, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdate(&b, -1, [&](float) { order.push_back("b-1"); });
    int c = 0;
    scheduler.scheduleUpdate(&c, 5, [&](float) { order.push_back("c5"); });
    tick();
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetWaitsAndResumesWhereItStopped) {
    std::vector<int> fired;
    scheduler.schedule(&a, "k", recordInto(fired), 0.5f, 0);
    tickFrames(20);
    scheduler.pauseTarget(&a);
    tickFrames(100);
    EXPECT_TRUE(fired.empty());
    scheduler.resumeTarget(&a);
    tickFrames(20);
    // Paused frames don't count towards the delay: 20 + 10 = 30 ticks make the 0.5 s, and the 100
    // paused ones move the result to frame 130.
    EXPECT_EQ(fired, (std::vector<int>{130})); // 20 frames before the pause + 10 after

    // Scheduling with `paused` holds the target back from the start.
    std::vector<int> heldBack;
    scheduler.scheduleUpdate(&b, 0, recordInto(heldBack), true);
    tickFrames(3);
    EXPECT_TRUE(heldBack.empty());
    EXPECT_TRUE(scheduler.isTargetPaused(&b));
    scheduler.resumeTarget(&b);
    tick();
    EXPECT_EQ(heldBack.size(), 1u);
}

TEST_F(SchedulerTest, CallbacksMayChangeTheScheduleWhileItRuns) {
    std::vector<std::string> calls;
    // Unschedules itself after its second run.
    int selfRuns = 0;
    scheduler.schedule(&a, "self", [&](float) {
        if (++selfRuns == 2) scheduler.unschedule(&a, "self");
    }, 0);
    // Removes a later callback of the same tick: that one must not run.
    scheduler.scheduleUpdate(&a, 0, [&](float) {
        calls.push_back("update");
        scheduler.unschedule(&b, "victim");
        scheduler.scheduleOnce(&b, "added", [&](float) { calls.push_back("added"); }, 0);
    });
    scheduler.schedule(&b, "victim", [&](float) { calls.push_back("victim"); }, 0);
    tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"update"})); // "added" waits for the next tick
    // Otherwise the update would record itself again on each of the next three ticks.
    scheduler.unscheduleUpdate(&a);
    tickFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "added"}));
    EXPECT_EQ(selfRuns, 2);

    // Rescheduling a key from its own callback replaces it without running either twice.
    int replacedRuns = 0, replacementRuns = 0;
    scheduler.schedule(&a, "swap", [&](float) {
        ++replacedRuns;
        scheduler.schedule(&a, "swap", [&](float) { ++replacementRuns; }, 0);
    }, 0);
    // The first tick runs the old callback and the other two run its replacement, hence 1 and 2.
    tickFrames(3);
    EXPECT_EQ(replacedRuns, 1);
    EXPECT_EQ(replacementRuns, 2);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetLeavesOthersAndThePauseState) {
    int aRuns = 0, bRuns = 0;
    scheduler.schedule(&a, "x", [&](float) { ++aRuns; }, 0);
    scheduler.scheduleUpdate(&a, 0, [&](float) { ++aRuns; });
    // The same key as for the first target: keys are separate for each target, so clearing one
    // leaves the other's timer running.
    scheduler.schedule(&b, "x", [&](float) { ++bRuns; }, 0);
    scheduler.pauseTarget(&a);
    scheduler.unscheduleAllForTarget(&a);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&a));
    EXPECT_TRUE(scheduler.isTargetPaused(&a));
    tickFrames(2);
    EXPECT_EQ(aRuns, 0);
    EXPECT_EQ(bRuns, 2);
}

TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    std::vector<int> fired;
    // Each tick now counts as 1/120 s, so 0.25 s takes 30 ticks instead of 15.
    scheduler.setTimeScale(0.5f);
    scheduler.scheduleOnce(&a, "k", recordInto(fired), 0.25f);
    tickFrames(40);
    EXPECT_EQ(fired, (std::vector<int>{30}));
}

} // namespace
