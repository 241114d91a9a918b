// The play scene on a 9:19.5 phone (720 × 1560), the whole game headless: the 9:16 width shows and
// the rows above and below the design area show pictures, not the clear colour; a tap on the tool
// bar at the bottom of the screen (below the design area) opens a tool's details table.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using e2e::readAll;

// Pixels of the clear colour (opaque black) in rows [y0, y1) of the screenshot.
int bareIn(const engine::Image& shot, int y0, int y1) {
    int bare = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const engine::Color4B c = shot.pixel(x, y);
            bare += c.r == 0 && c.g == 0 && c.b == 0;
        }
    return bare;
}

class TallPhoneRun : public e2e::GameRun {
protected:
    TallPhoneRun() : GameRun("belvora-tall") {}
};

TEST_F(TallPhoneRun, TheExtraRowsShowPicturesAndTheToolBarBelowTheDesignAreaTakesTaps) {
    // 648 × 1404 design points show, from y −126: the bar's icons stand 126 points lower than on
    // 9:16, at y −18; the lipstick in the middle of page 1 opens its table.
    ASSERT_EQ(run("wait 4.6\nshot play\ntap 384 -18\nwait 1.5\nshot table\n", {"--scene", "play", "--screen", "720x1560"}),
              0)
        << readAll(folder_ + "/stderr.txt");
    const engine::Image play = shot("play"), table = shot("table");
    ASSERT_EQ(play.width(), 720);
    ASSERT_EQ(play.height(), 1560);
    // 126 design points are 140 pixels at 720 / 648 pixels a point.
    EXPECT_EQ(bareIn(play, 0, 140), 0) << "above the design area";
    EXPECT_EQ(bareIn(play, 1420, 1560), 0) << "below the design area";
    // The table slid in at the right edge, halfway up.
    EXPECT_GT(e2e::differenceOf(play, table, 600, 960), 10);
}

} // namespace
