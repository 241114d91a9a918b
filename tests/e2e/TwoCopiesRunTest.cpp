// Two copies of the game on one data folder at the same time, as when a parent opens the game
// twice: the first one saves, the second one says the game is open elsewhere and writes nothing,
// so it cannot undo what the first one saved.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/PropertyList.h"
#include "game/bridge/JNICommon.h"
#include "support/GameRun.h"

namespace {

using e2e::readAll;

class TwoCopiesRun : public e2e::GameRun {
protected:
    TwoCopiesRun() : GameRun("belvora-two-copies") {}

    // Starts the first copy without waiting: free play, a photo taken and saved.
    pid_t startFirstCopy() {
        std::ofstream(folder_ + "/first.txt") << readAll(BELVORA_E2E_SCRIPTS "/../free_mode.script");
        const std::string binary = BELVORA_BINARY;
        const std::vector<std::string> arguments = {binary, "--headless", "--scene", "play", "--script", folder_ + "/first.txt",
                                                    "--shots", folder_, "--data", folder_ + "/data", "--draw-shots-only",
                                                    "--host-log", folder_ + "/first.log"};
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int errors = open((folder_ + "/first-stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            if (dup2(errors, STDERR_FILENO) < 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(errors);
        return child;
    }
};

TEST_F(TwoCopiesRun, TheSecondCopySaysTheGameIsOpenElsewhereAndWritesNothing) {
    const pid_t first = startFirstCopy();
    ASSERT_GT(first, 0);
    // Once the first copy has written its settings it holds the data folder; it is held still
    // there while the second copy plays, however fast the first would otherwise finish.
    for (int i = 0; i < 1200 && !std::filesystem::exists(folder_ + "/data/settings.xml"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(first, SIGSTOP);
    const int second = run("wait 1.5\nshot second\nwait 0.5\n", {"--host-log", folder_ + "/second.log"});
    kill(first, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_EQ(second, 0) << log_;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(folder_ + "/first-stderr.txt");

    const std::string secondLog = readAll(folder_ + "/second.log");
    EXPECT_NE(secondLog.find(game::JNICommon::kOtherCopyOpenMessage), std::string::npos) << secondLog;
    EXPECT_NE(log_.find("saves nothing there"), std::string::npos) << log_;
    const std::string firstLog = readAll(folder_ + "/first.log");
    EXPECT_NE(firstLog.find(game::JNICommon::kSavedToAlbumMessage), std::string::npos) << firstLog;
    EXPECT_EQ(firstLog.find(game::JNICommon::kOtherCopyOpenMessage), std::string::npos) << firstLog;
    // What the first copy saved is all there: its photo, listed, and its settings.
    const engine::ValueMap index = engine::PropertyList::readDictionary(folder_ + "/data/photosLocation.plist");
    EXPECT_EQ(engine::stringForKey(index, "photo_wait_1", ""), "1");
    EXPECT_FALSE(readAll(folder_ + "/data/location_photo_1.jpg").empty());
    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedFreeMode", false));
}

} // namespace
