// The whole game headless: the logo, the fade to the title after 3 s, background and
// foreground, and the exit confirmation through the desktop host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameFrameRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "belvora-frame-XXXXXX").string();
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
    std::string folder_;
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
