// The runner's start as a new user meets it: no display, no sound card, a shots folder that is
// not there yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

class RunnerSetupRun : public e2e::GameRun {
protected:
    RunnerSetupRun() : GameRun("belvora-runner-setup") {}

    void TearDown() override {
        for (const auto& [name, value] : savedEnvironment_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        GameRun::TearDown();
    }

    void unsetEnvironment(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        savedEnvironment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name.c_str());
    }

    void setEnvironment(const std::string& name, const std::string& value) {
        unsetEnvironment(name);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string writeScript(const std::string& text) {
        const std::string path = folder_ + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

TEST_F(RunnerSetupRun, WithoutADisplayItSaysSoPointsToHeadlessAndFails) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetEnvironment(name);
    // --frames bounds the run should a window open anyway.
    const int status = runBinary({"--demo", "--frames", "30"});
    EXPECT_NE(status, 0);
    EXPECT_NE(log_.find("no display found"), std::string::npos) << log_;
    EXPECT_NE(log_.find("--headless"), std::string::npos) << log_;
}

// A window (on SDL's off-screen video driver) plays the game's music from the logo on. Without a
// sound card the game says so in one line of its own; the sound library's own errors stay unsaid.
TEST_F(RunnerSetupRun, WithoutASoundCardOnlyTheGamesOwnLineSaysSoundsStaySilent) {
    setEnvironment("SDL_VIDEODRIVER", "offscreen");
    unsetEnvironment("SDL_AUDIODRIVER");
    // Under the sanitizers the off-screen window's GL driver leaves a block behind at exit, from a
    // library unloaded by then (no suppression can name it); this run is about what is printed.
    setEnvironment("ASAN_OPTIONS", "detect_leaks=0");
    ASSERT_EQ(runBinary({"--frames", "30", "--data", folder_ + "/data"}), 0) << log_;
    EXPECT_EQ(log_.find("ALSA lib"), std::string::npos) << log_;
    if (log_.find("MixerAudioBackend") != std::string::npos) {
        EXPECT_NE(log_.find("sounds stay silent"), std::string::npos) << log_;
    }
}

TEST_F(RunnerSetupRun, TheShotsFolderIsMadeWithItsParents) {
    const std::string script = writeScript("wait 0.05\nshot first\n");
    const std::string shots = folder_ + "/out/a/b";
    ASSERT_EQ(runBinary({"--headless", "--demo", "--script", script, "--shots", shots, "--data", folder_ + "/data"}), 0)
        << log_;
    EXPECT_TRUE(fs::is_regular_file(shots + "/first.png"));

    // Relative to the working folder, as --data is.
    ASSERT_EQ(runBinary({"--headless", "--demo", "--script", script, "--shots", "rel/shots", "--data", "data"}), 0)
        << log_;
    EXPECT_TRUE(fs::is_regular_file(folder_ + "/rel/shots/first.png"));

    // A file where the folder should be is reported, and the run fails before it starts.
    std::ofstream(folder_ + "/taken") << "x";
    EXPECT_EQ(runBinary({"--headless", "--demo", "--script", script, "--shots", folder_ + "/taken", "--data",
                         folder_ + "/data"}),
              1);
    EXPECT_NE(log_.find("cannot make the shots folder"), std::string::npos) << log_;
}

} // namespace
