// The start screen in the whole game, headless: the title's play button leads to it, its mode
// buttons fade in over the photo wall, the free button leads to the play scene, the play scene's
// home button back to it, and the back key from there to the title screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using e2e::at;
using e2e::differenceOf;
using e2e::distance;
using e2e::readAll;

class StartRun : public e2e::GameRun {
protected:
    StartRun() : GameRun("belvora-start") {}

    int run(const std::string& script) { return GameRun::run(script, {"--host-log", folder_ + "/host.log"}); }
};

TEST_F(StartRun, TitleToStartToFreeModeAndBackAgain) {
    // Design points: the title's play button (516, 346); the free button (222, 343); the play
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
    EXPECT_GT(distance(at(startIn, 205, 360), at(start, 205, 360)), 30) << "free button fading in";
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
