#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with a script; runs the belvora binary on it.
class DemoRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "belvora-e2e-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder_);
        else std::printf("kept %s for a look\n", folder_.c_str());
    }

    // Runs the demo headless on `script`; returns the exit status and keeps stderr in `log_`.
    int run(const std::string& script) {
        std::ofstream(folder_ + "/script.txt") << script;
        const std::string command = std::string(BELVORA_BINARY) + " --headless --demo --script '" + folder_ +
                                    "/script.txt' --shots '" + folder_ + "' --data '" + folder_ + "/data' --stats '" +
                                    folder_ + "/stats.json' 2> '" + folder_ + "/stderr.txt'";
        const int status = std::system(command.c_str());
        std::ifstream in(folder_ + "/stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        log_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The screen pixel under design point (x, y) of the 768 × 1152 design on a 720 × 1280 screen.
    static engine::Color4B at(const engine::Image& shot, float x, float y) {
        const float scale = 1280.f / 1152.f;
        const float originX = (720 - 768 * scale) / 2;
        return shot.pixel(int(originX + x * scale), int(1280 - y * scale));
    }

    std::string folder_, log_;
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
        changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(at(before, 384, 480), at(after, 384, 480)); // under the stroke, on the canvas
    EXPECT_EQ(at(before, 200, 1090), at(after, 200, 1090)); // the title band

    std::ifstream stats(folder_ + "/stats.json");
    std::stringstream json;
    json << stats.rdbuf();
    EXPECT_NE(json.str().find("\"drawCallsPerFrame\""), std::string::npos);
}

TEST_F(DemoRun, AMalformedScriptIsReportedWithItsLineAndFails) {
    EXPECT_NE(run("wait 0.1\ntap 10\n"), 0);
    EXPECT_NE(log_.find("line 2"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(folder_ + "/data"));
}

} // namespace
