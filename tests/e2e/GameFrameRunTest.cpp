// The whole game headless: the logo, the fade to the title after 3 s, background and
// foreground, and the exit confirmation through the desktop host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using e2e::readAll;

class GameFrameRun : public e2e::GameRun {
protected:
    GameFrameRun() : GameRun("belvora-frame") {}

    int run(const std::string& script) { return GameRun::run(script, {"--host-log", folder_ + "/host.log"}); }
};

// Mean brightness of a screenshot.
double brightness(const engine::Image& shot) {
    double sum = 0;
    for (int y = 0; y < shot.height(); y += 8)
        for (int x = 0; x < shot.width(); x += 8) {
            engine::Color4B c = shot.pixel(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return sum / ((shot.width() / 8 + 1) * (shot.height() / 8 + 1));
}

TEST_F(GameFrameRun, LogoFadesToTheTitleAndTheExitDialogEndsTheGame) {
    ASSERT_EQ(run("wait 1\nshot logo\nwait 3.2\nshot title\n"
                  "background\nwait 1\nforeground\nwait 0.2\n"
                  "back\nwait 0.2\nshot dialog\ntap 500 480\nwait 5\nshot never\n"),
              0)
        << readAll(folder_ + "/stderr.txt");
    engine::Image logo, title, dialog;
    ASSERT_TRUE(logo.loadFile(folder_ + "/logo.png"));
    ASSERT_TRUE(title.loadFile(folder_ + "/title.png"));
    ASSERT_TRUE(dialog.loadFile(folder_ + "/dialog.png"));
    EXPECT_FALSE(fs::exists(folder_ + "/never.png")); // the game ended at "Leave"
    // The title screen differs from the logo; the dialog darkens the screen behind it.
    EXPECT_NE(logo.pixel(360, 900).r + logo.pixel(360, 900).b, title.pixel(360, 900).r + title.pixel(360, 900).b);
    EXPECT_LT(brightness(dialog), brightness(title) - 40);

    std::string log = readAll(folder_ + "/host.log");
    EXPECT_NE(log.find("21\t0\t,0,\n"), std::string::npos) << log; // start-up registration
    EXPECT_NE(log.find("16\t0\t\n"), std::string::npos) << log;     // exit confirmation asked
    EXPECT_NE(log.find("# exit confirmed"), std::string::npos) << log;
}

} // namespace
