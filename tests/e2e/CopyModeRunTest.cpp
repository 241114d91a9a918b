// A copy-mode level in the running game: scripts/copy_level0.txt plays level index 0 with the
// tool bar and presses "done"; the shots and the stored best stars are checked.
#include <gtest/gtest.h>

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

constexpr int kSeed = 7;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CopyModeRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "belvora-copy-mode-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder_);
        else std::printf("kept %s for a look\n", folder_.c_str());
    }

    // Plays scripts/`script` from the play scene of `level`; the exit status, stderr in `log_`.
    int run(int level, const std::string& script) {
        std::printf("seed %d\n", kSeed);
        const std::string command = std::string(BELVORA_BINARY) + " --headless --scene level:" +
                                    std::to_string(level) + " --seed " + std::to_string(kSeed) + " --script '" +
                                    BELVORA_E2E_SCRIPTS + "/" + script + "' --shots '" + folder_ + "' --data '" +
                                    folder_ + "/data' 2> '" + folder_ + "/stderr.txt'";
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

TEST_F(CopyModeRun, PlaysLevelOneByItsRecipeAndEarnsThreeStoredStars) {
    const int status = run(0, "copy_level0.txt");
    if (log_.find("no screen called 'level:0'") != std::string::npos)
        GTEST_SKIP() << "the runner has no --scene level:N yet";
    ASSERT_EQ(status, 0) << log_;
    const engine::Image panel = shot("panel"), play = shot("play"), lips = shot("lips"), cheeks = shot("cheeks"),
                        done = shot("done"), grade = shot("grade");

    // The large target panel dims the scene round it; small, it leaves the scene clear.
    EXPECT_LT(at(panel, 700, 200).r + 60, at(play, 700, 200).r) << "dimmed while large";
    // The lips and then the cheeks changed.
    EXPECT_GT(difference(at(play, 384, 569), at(lips, 384, 569)), 25) << "lips";
    EXPECT_GT(difference(at(lips, 300, 610), at(cheeks, 300, 610)), 20) << "cheeks";
    // Done: the done button is gone; 4.5 s later the grading pop-up darkens the screen.
    EXPECT_GT(difference(at(cheeks, 577, 1080), at(done, 577, 1080)), 40) << "done button hidden";
    EXPECT_LT(at(grade, 700, 700).r + 40, at(done, 700, 700).r) << "the grading pop-up is open";

    EXPECT_NE(log_.find("level 0 look meets 3 of 3 checks"), std::string::npos) << log_;
    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_EQ(engine::intForKey(settings, "LevelOption_0_starCount", 0), 3);
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedCopyMode", false));
}

} // namespace
