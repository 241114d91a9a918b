#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using e2e::at;
using e2e::distance;

// A scratch folder with a script; runs the belvora binary on it.
class DemoRun : public e2e::GameRun {
protected:
    DemoRun() : GameRun("belvora-e2e") { drawEveryFrame_ = true; }

    // Runs the demo headless on `script`; returns the exit status and keeps stderr in `log_`.
    int run(const std::string& script) { return GameRun::run(script, {"--demo", "--stats", folder_ + "/stats.json"}); }
};

TEST_F(DemoRun, ADragPaintsAVisibleStrokeOnTheCanvas) {
    ASSERT_EQ(run("# before and after one stroke\n"
                  "wait 0.1\n"
                  "shot before\n"
                  "drag 150 600 620 680 0.5\n"
                  "wait 0.1\n"
                  "shot after\n"),
              0)
        << log_;
    engine::Image before, after;
    ASSERT_TRUE(before.loadFile(folder_ + "/before.png"));
    ASSERT_TRUE(after.loadFile(folder_ + "/after.png"));
    ASSERT_EQ(after.width(), 720);
    ASSERT_EQ(after.height(), 1280);

    // Along the line the canvas changed colour; beside it nothing changed.
    int changed = 0;
    for (int i = 1; i < 10; ++i) {
        const float t = float(i) / 10;
        const float x = 150 + 470 * t, y = 600 + 80 * t;
        const engine::Color4B a = at(before, x, y), b = at(after, x, y);
        changed += distance(a, b) > 60;
    }
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(at(before, 384, 480), at(after, 384, 480)); // under the stroke, on the canvas
    EXPECT_EQ(at(before, 200, 1090), at(after, 200, 1090)); // the title band

    EXPECT_NE(e2e::readAll(folder_ + "/stats.json").find("\"drawCallsPerFrame\""), std::string::npos);
}

// Drawing only the frames shots take changes no pixel of them: strokes into the canvas happen as
// the game runs, and a shot while in the background shows the last frame before it.
TEST_F(DemoRun, DrawingOnlyForShotsLeavesEveryShotAsItWas) {
    const std::string script = "wait 0.1\nshot before\ndrag 150 600 620 680 0.5\ndrag 620 300 150 900 0.3\n"
                               "wait 0.2\nshot after\ndrag 300 300 500 800 0.2\nbackground\nwait 0.2\n"
                               "shot away\nforeground\nwait 0.1\nshot back\n";
    ASSERT_EQ(run(script), 0) << log_;
    const std::vector<std::string> names = {"before", "after", "away", "back"};
    std::vector<std::string> everyFrame;
    for (const std::string& name : names) everyFrame.push_back(e2e::readAll(folder_ + "/" + name + ".png"));
    ASSERT_EQ(GameRun::run(script, {"--demo", "--draw-shots-only", "--stats", folder_ + "/stats.json"}), 0) << log_;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_FALSE(everyFrame[i].empty()) << names[i];
        EXPECT_TRUE(e2e::readAll(folder_ + "/" + names[i] + ".png") == everyFrame[i]) << names[i];
    }
    // Only the shots' frames were drawn (the one in the background draws none).
    EXPECT_NE(e2e::readAll(folder_ + "/stats.json").find("\"frames\": 3,"), std::string::npos)
        << e2e::readAll(folder_ + "/stats.json");
}

TEST_F(DemoRun, AMalformedScriptIsReportedWithItsLineAndFails) {
    EXPECT_NE(run("wait 0.1\ntap 10\n"), 0);
    EXPECT_NE(log_.find("line 2"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(folder_ + "/data"));
}

} // namespace
