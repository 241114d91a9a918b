// The tool bar in the running game: the tool test scene played by scripts from scripts/, checked
// on its screenshots. A brush, a hat dragged out of its table, paging to the end, and the pens
// standing over the paint they lay down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using e2e::at;
using e2e::distance;

constexpr int kSeed = 7;

class ToolsRun : public e2e::GameRun {
protected:
    ToolsRun() : GameRun("belvora-tools") {}

    // Plays scripts/`script` on the tool test scene; the exit status, stderr kept in `log_`.
    int run(const std::string& script) {
        std::printf("seed %d\n", kSeed);
        return runFile(std::string(BELVORA_E2E_SCRIPTS) + "/" + script,
                       {"--scene", "tools", "--seed", std::to_string(kSeed), "--stats", folder_ + "/stats.json"});
    }
};

// The sparkles and the mist that follow a pen only lighten the screen; a pen's body and outline
// take at least one channel clearly down.
bool penCovers(engine::Color4B withPen, engine::Color4B without) {
    const bool onlyLighter = withPen.r >= without.r - 10 && withPen.g >= without.g - 10 && withPen.b >= without.b - 10;
    return distance(withPen, without) > 90 && !onlyLighter;
}

bool isGold(engine::Color4B c) { return c.r > 200 && c.g > 150 && c.b < 110; }

// Gold pixels in the design rectangle [x0, x1] × [y0, y1], sampled every 2 points.
int goldIn(const engine::Image& image, float x0, float y0, float x1, float y1) {
    int count = 0;
    for (float y = y0; y <= y1; y += 2)
        for (float x = x0; x <= x1; x += 2) count += isGold(at(image, x, y));
    return count;
}

// A page dot shows its selected (filled pink) picture.
bool dotSelected(const engine::Image& image, float x, float y) {
    const engine::Color4B c = at(image, x, y);
    return c.r - c.g > 60;
}

// Centre of page dot `i` (1-based) of `count` dots, the dots being `width` × `height` points:
// a row centred on the 768-point bar, 5 points apart.
struct DotPlace {
    float x, y;
};
DotPlace dotPlace(int i, int count, float width, float height) {
    const float step = width + 5;
    const float centre = 384 + (count % 2 == 0 ? step / 2 : 0);
    return {centre + float(i - 1 - count / 2) * step, height / 2 + 1};
}

TEST_F(ToolsRun, BrushTheLipsPutOnAHatAndPageToTheEnd) {
    ASSERT_EQ(run("tools_lips_hat_pages.txt"), 0) << log_;
    const engine::Image start = shot("start"), lips = shot("lips"), hat = shot("hat"), last = shot("lastPage");
    ASSERT_FALSE(start.empty() || lips.empty() || hat.empty() || last.empty());

    // The stroke ran across the lips (y 569) from x 354 to 416: it coloured them dark red; the
    // skin beside the lips stayed as it was.
    int coloured = 0;
    for (float x = 360; x <= 404; x += 4) {
        const engine::Color4B before = at(start, x, 569), after = at(lips, x, 569);
        coloured += distance(before, after) > 60 && after.g < before.g && after.r > 2 * after.g;
    }
    EXPECT_GE(coloured, 10) << "of 12 points on the lips";
    EXPECT_LT(distance(at(start, 300, 569), at(lips, 300, 569)), 12);

    // The first hat of the table sits on the head (a gold crown above the fringe), the preview is
    // gone from the table's side, and the table marks the hat's cell.
    const int goldBefore = goldIn(start, 300, 900, 470, 1030), goldAfter = goldIn(hat, 300, 900, 470, 1030);
    EXPECT_GT(goldAfter - goldBefore, 800) << goldBefore << " -> " << goldAfter;
    EXPECT_LT(distance(at(hat, 384, 700), at(lips, 384, 700)), 30); // the face itself is unchanged

    // Eight pages in free mode: the last dot is selected, the first is not (and was at the start).
    engine::Image dot;
    ASSERT_TRUE(dot.loadFile(std::string(BELVORA_ASSET_DIR) + "/image/tsv_page.png") ||
                dot.loadFile(std::string(BELVORA_ASSET_DIR) + "/image/tsv_page_sel.png"));
    const DotPlace first = dotPlace(1, 8, float(dot.width()), float(dot.height()));
    const DotPlace eighth = dotPlace(8, 8, float(dot.width()), float(dot.height()));
    EXPECT_TRUE(dotSelected(start, first.x, first.y));
    EXPECT_FALSE(dotSelected(start, eighth.x, eighth.y));
    EXPECT_TRUE(dotSelected(last, eighth.x, eighth.y));
    EXPECT_FALSE(dotSelected(last, first.x, first.y));
    // The last page holds the background, border, particle and camera tools: no lipstick
    // where page 1 had it.
    EXPECT_GT(distance(at(start, 384, 120), at(last, 384, 120)), 60);

    EXPECT_TRUE(fs::exists(folder_ + "/stats.json"));
}

// Where a pen's tip must stand: the point the stroke paints, and the point the pen is placed at
// (its centre, or its anchor), both relative to the finger. From the pen's place to the paint runs
// the pen's axis as drawn on the screen.
struct PenCase {
    int tool;
    float fingerX, fingerY; // where the finger is held in tools_pen_tips.txt
    float paintX, paintY;   // the stroke offset: the paint lands at finger + this
    float penX, penY;       // the pen stands at finger + this
};

// A pen stands along its axis behind the paint point, slim near its tip, and leaves the screen
// beyond its tip untouched; a pen drawn off its place misses the point or the axis, lies across
// it, or reaches past the point.
TEST_F(ToolsRun, BrushPensStandWithTheirTipOnThePaint) {
    ASSERT_EQ(run("tools_pen_tips.txt"), 0) << log_;
    const float k = 130 / 2.82f; // the drag targets are 130 points high
    const PenCase cases[] = {
        {10, 349, 584, -k + 1, k, -21, 21},       // rouge brush
        {20, 456, 493, -k + 10, k + 30, -20, 30}, // lipstick
        {11, 500, 659, -k + 20, k + 20, -26, 50}, // eyeshadow brushes, turned upright
        {12, 500, 659, -k + 20, k + 20, -26, 50},
        {13, 500, 659, -k + 20, k + 20, -26, 50},
        {14, 528, 611, -k - 8, k + 58, -47, 36},  // mascara wands
        {15, 528, 611, -k - 8, k + 58, -47, 36},
        {16, 528, 611, -k - 8, k + 58, -47, 36},
        {17, 517, 693, -k - 2, k + 28, -51, 0},   // brow pencils
        {18, 517, 693, -k - 2, k + 28, -51, 0},
        {19, 517, 693, -k - 2, k + 28, -51, 0},
        {22, 570, 914, -k, k - 60, -4, -7},       // hair spray: its anchor, and the nozzle
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        const engine::Image pen = shot("pen_" + std::to_string(c.tool));
        const engine::Image paint = shot("paint_" + std::to_string(c.tool));
        ASSERT_FALSE(pen.empty() || paint.empty());
        const float axisX = c.paintX - c.penX, axisY = c.paintY - c.penY;
        const float length = std::hypot(axisX, axisY);
        const float ux = axisX / length, uy = axisY / length;
        const float tipX = c.fingerX + c.paintX, tipY = c.fingerY + c.paintY;
        const auto changed = [&](float x, float y) { return distance(at(pen, x, y), at(paint, x, y)) > 60; };
        const auto covers = [&](float x, float y) { return penCovers(at(pen, x, y), at(paint, x, y)); };
        // Right behind the tip: the pen reaches the paint. Its tip may look like the paint itself
        // (the rouge brush's pink bristles over the soft blush they lay differ by 39 to 77), so a
        // smaller difference counts here; off the pen the shots differ by a few units, or where
        // a passing sparkle lies, which is why two of the three points must differ.
        const auto reaches = [&](float x, float y) { return distance(at(pen, x, y), at(paint, x, y)) > 36; };
        int reaching = 0;
        for (float back = 4; back <= 12; back += 4) reaching += reaches(tipX - ux * back, tipY - uy * back);
        EXPECT_GE(reaching, 2) << "of 3 points right behind the tip";
        // Behind the tip, along the axis: the pen's body (ferrule, handle or case).
        int covered = 0;
        for (float back = 30; back <= 60; back += 10) covered += changed(tipX - ux * back, tipY - uy * back);
        EXPECT_GE(covered, 3) << "of 4 points behind the tip";
        // Beside the tip: a pen is slim there; one lying across its axis, or standing beside the
        // paint instead of on it, reaches here.
        int beside = 0;
        for (int side = -1; side <= 1; side += 2)
            for (float off = 22; off <= 34; off += 6)
                beside += covers(tipX - ux * 14 + side * uy * off, tipY - uy * 14 - side * ux * off);
        EXPECT_LE(beside, 1) << "of 6 points beside the tip";
        // Beyond the tip: no pen (one drawn past its tip would reach here), only its sparkles.
        int beyond = 0;
        for (float ahead = 14; ahead <= 38; ahead += 6) beyond += covers(tipX + ux * ahead, tipY + uy * ahead);
        EXPECT_LE(beyond, 1) << "of 5 points beyond the tip";
    }
}

} // namespace
