/*
 * Checks the tip index that DirectHandle keeps in the settings store. setPlayed records a mode,
 * setDirectIdx turns a wish into an index that fits those records, and getDirectIdx reads it back.
 * A relaunch in between shows that the values come from storage and not from memory.
 */
#include <gtest/gtest.h>

#include "engine/data/SettingsStore.h"
#include "game/screens/DirectHandle.h"
#include "support/GameTest.h"

namespace {

using game::DirectHandle;

class DirectHandleTest : public gametest::GameTest {};

TEST_F(DirectHandleTest, TheTipStaysOnCopyThenOnFreeThenCycles) {
    struct Case {
        const char* what;
        bool copyPlayed, freePlayed;
        int wish, expected;
    };
    // Without copy mode played the result is 0, and with copy mode alone it is 1, whatever the
    // wish. With both played the wish wraps over three tips: 3 becomes 0, and -2 becomes -2 + 3 =
    // 1.
    const Case cases[] = {
        {"fresh installation", false, false, 5, 0},
        {"only free mode played", false, true, 2, 0},
        {"only copy mode played", true, false, 7, 1},
        {"both played, wraps", true, true, 3, 0},
        {"both played, in range", true, true, 2, 2},
        {"both played, a stray negative wish", true, true, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& store = engine::SettingsStore::instance();
        // The cases share one store, so a record left by the case before would change the result.
        store.remove(DirectHandle::kPlayedCopyModeKey);
        store.remove(DirectHandle::kPlayedFreeModeKey);
        if (c.copyPlayed) DirectHandle::setPlayed(true);
        if (c.freePlayed) DirectHandle::setPlayed(false);
        EXPECT_EQ(DirectHandle::setDirectIdx(c.wish), c.expected);
        relaunch(); // stored and flushed
        EXPECT_EQ(DirectHandle::getDirectIdx(), c.expected);
        EXPECT_EQ(store.getInteger("DirectHandle_tip_idx", -1), c.expected);
    }
}

TEST_F(DirectHandleTest, PlayedRecordsAreSeparateAndSurviveARestart) {
    EXPECT_EQ(DirectHandle::getDirectIdx(), 0);
    EXPECT_FALSE(DirectHandle::isPlayed(true));
    EXPECT_FALSE(DirectHandle::isPlayed(false));
    DirectHandle::setPlayed(false);
    EXPECT_FALSE(DirectHandle::isPlayed(true));
    relaunch();
    EXPECT_TRUE(DirectHandle::isPlayed(false));
    // The key must be absent, not stored as false: recording one mode writes nothing for the
    // other.
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("DirectHandle_isPlayedCopyMode"));
    DirectHandle::setPlayed(true);
    relaunch();
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("DirectHandle_isPlayedCopyMode"));
}

TEST_F(DirectHandleTest, AStoredTipOutOfRangeReadsAsTheFirstTip) {
    // The valid indices are 0 to 2, so 3 and -1 are the nearest values outside.
    for (int stored : {3, -1, 99}) {
        engine::SettingsStore::instance().setInteger(DirectHandle::kTipIdxKey, stored);
        EXPECT_EQ(DirectHandle::getDirectIdx(), 0) << stored;
    }
    EXPECT_TRUE(logged("not a tip"));
}

} // namespace
