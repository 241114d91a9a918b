// The play scene on tall phones, the whole game headless. On 9:19.5 (720 × 1560) the 9:16 width
// shows and the rows above and below the design area show pictures, not the clear colour; a tap
// on the tool bar at the bottom of the screen (below the design area) opens a tool's details
// table. On 9:21 (720 × 1680) a child brushes rouge on a cheek and puts a hat on, through the bar
// that stands 180 points lower than on 9:16.
#include <gtest/gtest.h>

#include <cstdio>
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

// Mean difference per channel of two 720 × 1680 shots inside the design rectangle [x0, x1) ×
// [y0, y1): 648 × 1512 design points show there, from (60, −180).
double differenceOn921(const engine::Image& a, const engine::Image& b, float x0, float y0, float x1, float y1) {
    const float pixelsPerPoint = 720.0f / 648.0f;
    double sum = 0;
    int count = 0;
    for (float y = y0; y < y1; y += 4)
        for (float x = x0; x < x1; x += 4) {
            const int px = int((x - 60) * pixelsPerPoint), py = int(1680 - (y + 180) * pixelsPerPoint);
            sum += e2e::distance(a.pixel(px, py), b.pixel(px, py)) / 3.0;
            ++count;
        }
    return count ? sum / count : 0;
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

TEST_F(TallPhoneRun, OnANineByTwentyOnePhoneRougeGoesOnACheekAndAHatOnHerHead) {
    // The bar's icons stand at y 106 − 180 = −74. The brush paints at the finger + (−45, 46): the
    // strokes run over her left cheek (screen right, round (468, 628)); the hat is carried from
    // the table's first cell to her head (the table stands halfway up the visible area, as on 9:16).
    const char* script =
        "wait 4.6\nshot play\n"
        "tap 632 -74\nwait 1.6\n"                                   // page 1, last: the rouge brush
        "drag 475 584 545 584 0.4\ndrag 480 570 540 600 0.4\nwait 0.8\nshot rouge\n"
        "drag 640 -74 400 -74 0.2\nwait 0.5\n"                      // page 2
        "tap 570 -74\nwait 1.6\nshot hatTable\n"                   // the hat tool and its table
        "down 620 638\nwait 0.05\nmove 600 640\nwait 0.05\nmove 560 700\nwait 0.05\n"
        "move 500 780\nwait 0.05\nmove 440 860\nwait 0.05\nmove 384 920\nwait 0.05\nup 384 920\n"
        "wait 1.5\nshot hat\n";
    ASSERT_EQ(run(script, {"--scene", "play", "--screen", "720x1680"}), 0) << readAll(folder_ + "/stderr.txt");
    const engine::Image play = shot("play"), rouge = shot("rouge"), hatTable = shot("hatTable"), hat = shot("hat");
    ASSERT_EQ(play.width(), 720);
    ASSERT_EQ(play.height(), 1680);
    const double cheek = differenceOn921(play, rouge, 440, 600, 500, 656);
    const double otherCheek = differenceOn921(play, rouge, 270, 600, 330, 656);
    std::printf("rouge: %.1f on the brushed cheek, %.1f on the other\n", cheek, otherCheek);
    // Her delight after a stroke moves her whole face a little; the paint shows on one cheek.
    EXPECT_GT(cheek, otherCheek + 5) << "the brushed cheek blushes";
    const double head = differenceOn921(hatTable, hat, 320, 900, 460, 1000);
    std::printf("hat: %.1f over her head\n", head);
    EXPECT_GT(head, 20) << "the hat is on";
}

} // namespace
