#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using e2e::at;
using e2e::distance;

// A scratch folder with a script; runs the belvora binary on it.
class DemoRun : public e2e::GameRun {
protected:
    DemoRun() : GameRun("belvora-e2e") {}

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

TEST_F(DemoRun, AMalformedScriptIsReportedWithItsLineAndFails) {
    EXPECT_NE(run("wait 0.1\ntap 10\n"), 0);
    EXPECT_NE(log_.find("line 2"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(folder_ + "/data"));
}

} // namespace
