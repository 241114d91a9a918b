// The start screen in the whole game, headless: the title's play button leads to it, its mode
// buttons fade in over the photo wall, the free button leads to the play scene, the play scene's
// home button back to it, and the back key from there to the title screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The screen pixel under design point (x, y) of the 768 × 1152 design on a 720 × 1280 screen.
engine::Color4B at(const engine::Image& image, float x, float y) {
    const float scale = 1280.f / 1152.f;
    const float originX = (720 - 768 * scale) / 2;
    return image.pixel(int(originX + x * scale), int(1280 - y * scale));
}

int distance(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean difference per channel of two screenshots of one size, in the pixel rows [y0, y1).
double differenceOf(const engine::Image& a, const engine::Image& b, int y0 = 0, int y1 = -1) {
    if (y1 < 0) y1 = a.height();
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; y += 8)
        for (int x = 0; x < a.width(); x += 8) {
            sum += distance(a.pixel(x, y), b.pixel(x, y));
            count += 3;
        }
    return count ? sum / count : 0;
}

class StartRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "belvora-start-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder_);
        else std::printf("kept %s for a look\n", folder_.c_str());
    }
    int run(const std::string& script) {
        std::ofstream(folder_ + "/script.txt") << script;
        const std::string command = std::string(BELVORA_BINARY) + " --headless --script '" + folder_ +
                                    "/script.txt' --shots '" + folder_ + "' --data '" + folder_ +
                                    "/data' --host-log '" + folder_ + "/host.log' 2> '" + folder_ + "/stderr.txt'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    engine::Image shot(const std::string& name) {
        engine::Image image;
        EXPECT_TRUE(image.loadFile(folder_ + "/" + name + ".png")) << name;
        return image;
    }
    std::string folder_;
};

TEST_F(StartRun, TitleToStartToFreeModeAndBackAgain) {
    // Design points: the title's play button (516, 346); the free button (200, 343); the play
    // scene's side menu opens by itself, its home button at (246, 1085).
    ASSERT_EQ(run("wait 4.5\nshot title\nwait 2\ntap 516 346\nwait 3.6\nshot start_in\nwait 1.5\nshot start\n"
                  "tap 200 343\nwait 4.5\nshot play\ntap 246 1085\nwait 4.2\nshot back_start\n"
                  "back\nwait 4.5\nshot title_again\n"),
              0)
        << readAll(folder_ + "/stderr.txt");
    const engine::Image title = shot("title"), startIn = shot("start_in"), start = shot("start"),
                        play = shot("play"), backStart = shot("back_start"), titleAgain = shot("title_again");
    ASSERT_EQ(start.width(), 720);

    // The start screen replaced the title; its mode buttons were still fading in, the photo wall
    // (frame 3's default photo in its window) was shown at once.
    EXPECT_GT(differenceOf(title, start), 25);
    EXPECT_GT(distance(at(startIn, 200, 280), at(start, 200, 280)), 30) << "free button fading in";
    EXPECT_LT(distance(at(startIn, 421, 748), at(start, 421, 748)), 6) << "photo 3";

    // Free mode, then the home button: the same start screen again.
    EXPECT_GT(differenceOf(start, play), 25);
    EXPECT_LT(differenceOf(start, backStart), 6);
    // The back key with nothing open: the title screen (its top half as before).
    EXPECT_GT(differenceOf(backStart, titleAgain), 25);
    EXPECT_LT(differenceOf(title, titleAgain, 0, 640), 10);

    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedFreeMode", false));
    const std::string log = readAll(folder_ + "/host.log");
    EXPECT_EQ(log.find("16\t"), std::string::npos) << log; // nobody asked to leave the game
}

} // namespace
