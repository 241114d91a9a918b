// The whole game from the logo, headless: scripts/full_game.txt plays free mode to a saved photo,
// puts it on the photo wall, then plays copy-mode level 1 through grading, retry and exit. The
// key pixels of the shots and the stored files (the photo index, the stars) are checked. The run
// uses a relative data folder, as a player starting the runner by hand would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using e2e::at;
using e2e::differenceIn;
using e2e::distance;
using e2e::readAll;
using e2e::visibleDifferenceOf;

constexpr int kSeed = 3;

class FullGameRun : public e2e::GameRun {
protected:
    FullGameRun() : GameRun("belvora-full-game") {}

    // Runs inside the scratch folder with relative shot and data folders.
    int run() {
        std::printf("seed %d\n", kSeed);
        return runBinary({"--headless", "--seed", std::to_string(kSeed), "--script",
                          std::string(BELVORA_E2E_SCRIPTS) + "/full_game.txt", "--shots", ".", "--data", "data",
                          "--host-log", "host.log", "--draw-shots-only"},
                         folder_);
    }
};

TEST_F(FullGameRun, FreeModePhotoOnTheWallThenLevelOneGradedRetriedAndLeft) {
    ASSERT_EQ(run(), 0) << log_;
    const engine::Image logo = shot("logo"), title = shot("title"), start = shot("start"), free = shot("free"),
                        lips = shot("lips"), share = shot("share"), photos = shot("photos"),
                        dropped = shot("dropped"), wall = shot("wall"), select = shot("select"),
                        present = shot("present"), panelLarge = shot("panel_large"),
                        panelSmall = shot("panel_small"), panelGrown = shot("panel_grown"),
                        panelShrunk = shot("panel_shrunk"), cheeks = shot("cheeks"), grade = shot("grade"),
                        stars = shot("stars"), retry = shot("retry"), retryPlay = shot("retry_play"),
                        gradeAgain = shot("grade_again"), exitLater = shot("exit_later");
    ASSERT_EQ(start.width(), 720);

    // Logo, title, start screen, free play: each a screen of its own.
    EXPECT_GT(visibleDifferenceOf(logo, title), 25);
    EXPECT_GT(visibleDifferenceOf(title, start), 25);
    EXPECT_GT(visibleDifferenceOf(start, free), 25);
    EXPECT_GT(distance(at(free, 384, 569), at(lips, 384, 569)), 40) << "lips painted";
    EXPECT_LT(at(share, 64, 10).r, at(lips, 64, 10).r - 60) << "the share pop-up darkens the scene";

    // The photo wall: the saved photo waits in the tray, is dragged into frame 3, and the start
    // screen's frame 3 shows it while frame 1 keeps its default picture.
    EXPECT_GT(distance(at(photos, 234, 465), at(dropped, 234, 465)), 40) << "a thumbnail in the tray's first slot";
    EXPECT_GT(differenceIn(photos, dropped, 230, 540, 530, 860), 15) << "the frame's picture changed";
    EXPECT_GT(differenceIn(start, wall, 345, 670, 500, 830), 15) << "frame 3 on the wall";
    EXPECT_LT(differenceIn(start, wall, 150, 870, 310, 1030), 6) << "frame 1 untouched";

    // Copy mode: the level select with level 1 open and no stars yet, its introduction.
    EXPECT_GT(visibleDifferenceOf(wall, select), 20);
    EXPECT_GT(visibleDifferenceOf(select, present), 25);

    // The target panel dims the scene while large, grows back on a tap, shrinks on another.
    EXPECT_LT(at(panelLarge, 700, 200).r + 60, at(panelSmall, 700, 200).r) << "large";
    EXPECT_LT(at(panelGrown, 700, 200).r + 60, at(panelSmall, 700, 200).r) << "grown again";
    EXPECT_LT(distance(at(panelShrunk, 700, 200), at(panelSmall, 700, 200)), 10) << "small again";
    EXPECT_GT(distance(at(panelShrunk, 384, 569), at(cheeks, 384, 569)), 25) << "lips";
    EXPECT_GT(distance(at(panelShrunk, 300, 610), at(cheeks, 300, 610)), 20) << "cheeks";

    // Grading: the pop-up darkens round its card; its retry button, pressed 4.5 s after it opened,
    // leads to the introduction again and a second grading; exit to the level select, where level
    // 1 now wears its stars.
    EXPECT_LT(at(grade, 700, 700).r + 40, at(cheeks, 700, 700).r);
    EXPECT_GT(visibleDifferenceOf(stars, retry), 25) << "retry left the grading pop-up";
    EXPECT_LT(differenceIn(present, retry, 61, 1, 707, 200), 8) << "the introduction's tip again";
    EXPECT_LT(at(gradeAgain, 700, 700).r + 40, at(retryPlay, 700, 700).r) << "graded again";
    EXPECT_GT(distance(at(select, 280, 909), at(exitLater, 280, 909)), 40) << "level 1's stars";
    EXPECT_LT(differenceIn(select, exitLater, 380, 380, 640, 620), 8) << "the level select again";
    EXPECT_NE(log_.find("level 0 look meets 3 of 3 checks"), std::string::npos) << log_;
    EXPECT_NE(log_.find("level 0 look meets 1 of 3 checks"), std::string::npos) << log_;

    // The stored files: the photo and the index naming it in frame 3, the host's confirmation;
    // the best stars, not lowered by the bare retry, and level 2 unlocked.
    engine::Image photo;
    ASSERT_TRUE(photo.loadFile(folder_ + "/data/location_photo_1.jpg"));
    EXPECT_EQ(photo.width(), 327);
    EXPECT_EQ(photo.height(), 485);
    const engine::ValueMap index = engine::PropertyList::readDictionary(folder_ + "/data/photosLocation.plist");
    EXPECT_EQ(engine::stringForKey(index, "photo_frame_3"), "1");
    const std::string waiting = engine::stringForKey(index, "photo_wait_1");
    EXPECT_TRUE(waiting.empty() || waiting == "0") << waiting;
    EXPECT_NE(readAll(folder_ + "/host.log").find("The picture has been saved in album!"), std::string::npos);

    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_EQ(engine::intForKey(settings, "LevelOption_0_starCount", 0), 3);
    EXPECT_TRUE(engine::boolForKey(settings, "LevelOption_1_isEnabled", false));
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedFreeMode", false));
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedCopyMode", false));
}

} // namespace
