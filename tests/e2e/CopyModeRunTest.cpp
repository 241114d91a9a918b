// A copy-mode level in the running game: scripts/copy_level0.txt plays level index 0 with the
// tool bar and presses "done"; the shots and the stored best stars are checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using e2e::at;
using e2e::distance;

constexpr int kSeed = 7;

class CopyModeRun : public e2e::GameRun {
protected:
    CopyModeRun() : GameRun("belvora-copy-mode") {}

    // Plays scripts/`script` from the play scene of `level`; the exit status, stderr in `log_`.
    int run(int level, const std::string& script) {
        std::printf("seed %d\n", kSeed);
        return runFile(std::string(BELVORA_E2E_SCRIPTS) + "/" + script,
                       {"--scene", "level:" + std::to_string(level), "--seed", std::to_string(kSeed)});
    }
};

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
    EXPECT_GT(distance(at(play, 384, 569), at(lips, 384, 569)), 25) << "lips";
    EXPECT_GT(distance(at(lips, 300, 610), at(cheeks, 300, 610)), 20) << "cheeks";
    // Done: the done button is gone; 4.5 s later the grading pop-up darkens the screen.
    EXPECT_GT(distance(at(cheeks, 577, 1080), at(done, 577, 1080)), 40) << "done button hidden";
    EXPECT_LT(at(grade, 700, 700).r + 40, at(done, 700, 700).r) << "the grading pop-up is open";

    EXPECT_NE(log_.find("level 0 look meets 3 of 3 checks"), std::string::npos) << log_;
    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_EQ(engine::intForKey(settings, "LevelOption_0_starCount", 0), 3);
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedCopyMode", false));
}

} // namespace
