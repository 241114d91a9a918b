// The title screen in the whole game, headless: after the logo the title shows without its play
// button, the button fades in, and a tap on it leads behind the curtain to the next screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

using e2e::differenceOf;
using e2e::readAll;

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour of the screenshot's pixels in [x0, x1) × [y0, y1) (pixels, top row first).
Mean meanOf(const engine::Image& shot, int x0, int y0, int x1, int y1) {
    Mean mean;
    int count = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4) {
            engine::Color4B c = shot.pixel(x, y);
            mean.r += c.r;
            mean.g += c.g;
            mean.b += c.b;
            ++count;
        }
    if (count) mean = {mean.r / count, mean.g / count, mean.b / count};
    return mean;
}

class TitleRun : public e2e::GameRun {
protected:
    TitleRun() : GameRun("belvora-title") {}

    int run(const std::string& script) { return GameRun::run(script, {"--host-log", folder_ + "/host.log"}); }
};

TEST_F(TitleRun, ThePlayButtonFadesInAndATapOnItLeadsToTheNextScreen) {
    // On the default 720 × 1280 screen the play button's centre is at about (516, 346) in design
    // points, (507, 896) in screen pixels.
    ASSERT_EQ(run("wait 1\nshot logo\nwait 3.2\nshot title\nwait 2.4\nshot ready\n"
                  "tap 516 346\nwait 0.4\nshot curtain\nwait 3.2\nshot next\n"),
              0)
        << readAll(folder_ + "/stderr.txt");
    engine::Image logo = shot("logo"), title = shot("title"), ready = shot("ready");
    engine::Image curtain = shot("curtain"), next = shot("next");
    ASSERT_EQ(title.width(), 720);

    EXPECT_GT(differenceOf(logo, title), 20);
    // Where the play button goes: the green hills at first, its pink once it has faded in.
    Mean before = meanOf(title, 350, 820, 660, 960), after = meanOf(ready, 350, 820, 660, 960);
    EXPECT_LT(before.r - before.g, 20) << before.r << " " << before.g;
    EXPECT_GT(after.r - after.g, 60) << after.r << " " << after.g;
    // The parents button in its corner is the same on both.
    EXPECT_LT(std::abs(meanOf(title, 0, 0, 300, 120).r - meanOf(ready, 0, 0, 300, 120).r), 10);

    // The tap started the change: the curtain covers the screen, then another screen shows.
    EXPECT_GT(differenceOf(ready, curtain), 25);
    EXPECT_GT(differenceOf(ready, next), 25);
    EXPECT_GT(differenceOf(curtain, next), 25);

    const std::string log = readAll(folder_ + "/host.log");
    EXPECT_EQ(log.find("16\t"), std::string::npos) << log; // nobody asked to leave the game
}

} // namespace
