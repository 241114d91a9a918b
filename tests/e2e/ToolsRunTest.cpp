// The tool bar in the running game: the tool test scene played by scripts from scripts/, checked
// on its screenshots. A brush, a hat dragged out of its table, paging to the end, and the pens
// standing over the paint they lay down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeed = 7;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolsRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "belvora-tools-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder_);
        else std::printf("kept %s for a look\n", folder_.c_str());
    }

    // Plays scripts/`script` on the tool test scene; the exit status, stderr kept in `log_`.
    int run(const std::string& script) {
        std::printf("seed %d\n", kSeed);
        const std::string command = std::string(BELVORA_BINARY) + " --headless --scene tools --seed " +
                                    std::to_string(kSeed) + " --script '" + BELVORA_E2E_SCRIPTS + "/" + script +
                                    "' --shots '" + folder_ + "' --data '" + folder_ + "/data' --stats '" + folder_ +
                                    "/stats.json' 2> '" + folder_ + "/stderr.txt'";
        const int status = std::system(command.c_str());
        log_ = readAll(folder_ + "/stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    engine::Image shot(const std::string& name) const {
        engine::Image image;
        EXPECT_TRUE(image.loadFile(folder_ + "/" + name + ".png")) << name;
        return image;
    }

    std::string folder_, log_;
};

// The screen pixel under design point (x, y) of the 768 × 1152 design on the 720 × 1280 screen.
engine::Color4B at(const engine::Image& shot, float x, float y) {
    const float scale = 1280.f / 1152.f;
    const float originX = (720 - 768 * scale) / 2;
    return shot.pixel(int(originX + x * scale), int(1280 - y * scale));
}

int difference(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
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
        coloured += difference(before, after) > 60 && after.g < before.g && after.r > 2 * after.g;
    }
    EXPECT_GE(coloured, 10) << "of 12 points on the lips";
    EXPECT_LT(difference(at(start, 300, 569), at(lips, 300, 569)), 12);

    // The first hat of the table sits on the head (a gold crown above the fringe), the preview is
    // gone from the table's side, and the table marks the hat's cell.
    const int goldBefore = goldIn(start, 300, 900, 470, 1030), goldAfter = goldIn(hat, 300, 900, 470, 1030);
    EXPECT_GT(goldAfter - goldBefore, 800) << goldBefore << " -> " << goldAfter;
    EXPECT_LT(difference(at(hat, 384, 700), at(lips, 384, 700)), 30); // the face itself is unchanged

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
    EXPECT_GT(difference(at(start, 384, 120), at(last, 384, 120)), 60);

    EXPECT_TRUE(fs::exists(folder_ + "/stats.json"));
}

// Where a pen's bristle tip must stand: the point the stroke paints, relative to the finger, and
// the direction from the pen's centre towards it (the pen's axis, as drawn on the screen).
struct PenCase {
    int tool;
    float fingerX, fingerY; // where the finger is held in tools_pen_tips.txt
    float paintX, paintY;   // the stroke offset: the paint lands at finger + this
    float axisX, axisY;     // from the pen's centre to the paint point
};

// A pen stands along its axis behind the paint point and leaves the screen beyond its tip
// untouched; a pen drawn off its place reaches past the paint point or misses the axis.
TEST_F(ToolsRun, BrushPensStandWithTheirTipOnThePaint) {
    ASSERT_EQ(run("tools_pen_tips.txt"), 0) << log_;
    const float k = 130 / 2.82f; // the drag targets are 130 points high
    const PenCase cases[] = {
        {10, 349, 584, -k + 1, k, -24.1f, 25.1f},
        {20, 456, 493, -k + 10, k + 30, -16.1f, 46.1f},
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        const engine::Image pen = shot("pen_" + std::to_string(c.tool));
        const engine::Image paint = shot("paint_" + std::to_string(c.tool));
        ASSERT_FALSE(pen.empty() || paint.empty());
        const float length = std::hypot(c.axisX, c.axisY);
        const float ux = c.axisX / length, uy = c.axisY / length;
        const float tipX = c.fingerX + c.paintX, tipY = c.fingerY + c.paintY;
        // Behind the tip, along the axis: the pen's body (ferrule, handle or case).
        int covered = 0;
        for (float back = 30; back <= 60; back += 10)
            covered += difference(at(pen, tipX - ux * back, tipY - uy * back), at(paint, tipX - ux * back, tipY - uy * back)) > 60;
        EXPECT_GE(covered, 3) << "of 4 points behind the tip";
        // Beyond the tip: no pen (one drawn past its tip would reach here).
        int beyond = 0;
        for (float ahead = 14; ahead <= 38; ahead += 6)
            beyond += difference(at(pen, tipX + ux * ahead, tipY + uy * ahead), at(paint, tipX + ux * ahead, tipY + uy * ahead)) > 90;
        EXPECT_LE(beyond, 1) << "of 5 points beyond the tip";
    }
}

} // namespace
