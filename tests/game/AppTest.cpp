// Launch, the logo splash, the fade to the title, and going to the background and back.
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/audio/AudioPlayer.h"
#include "engine/data/SettingsStore.h"
#include "engine/device/Device.h"
#include "engine/files/AssetPacks.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "game/app/GameApplication.h"
#include "game/app/GameEntry.h"
#include "game/app/LaunchScene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/screens/HomePageScene.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "game/levels/StoredStars.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using engine::AudioOperation;
using engine::Director;

namespace {

// Looks only at the direct children of `node`, in order, and returns the first that casts to `T`.
// A null node gives null, so a test can pass the running scene straight in and a missing scene
// fails its expectation instead of crashing.
template <class T>
T* findChild(engine::Node* node) {
    if (!node) return nullptr;
    for (engine::Node* child : node->children())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// Fixture for whole launches: each test creates the application itself, then drives it with
// runFor() or runFrames() and reads the results from the director, the audio log and `host`. The
// host is registered before the test body runs, so requests made during launch are recorded too.
class AppTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ensureGl();
        game::QVUtils::setHostBridge(&host);
    }
    // Counts the logo sound among the effects played since the audio log was last cleared. The
    // path is matched by substring, so a folder in front of "sound/launch.mp3" makes no
    // difference; each comparison adds 0 or 1.
    size_t launchSounds() {
        size_t n = 0;
        for (const auto& call : audio().callsOf(AudioOperation::PlayEffect))
            n += call.path.find("sound/launch.mp3") != std::string::npos;
        return n;
    }
    gametest::RecordingHost host;
};

TEST_F(AppTest, LaunchSetsTheFrameAndShowsTheLogoWithItsSound) {
    auto app = game::createGameApplication();
    ASSERT_NE(dynamic_cast<game::GameApplication*>(app.get()), nullptr);
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    auto& director = Director::instance();
    EXPECT_EQ(director.designSize().width, 768);
    EXPECT_EQ(director.designSize().height, 1152);
    EXPECT_EQ(director.resolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60.0);
    // The whole list is compared, order included, because a file present in several folders is
    // taken from the earliest one.
    EXPECT_EQ(engine::FileUtils::instance().searchPaths(),
              (std::vector<std::string>{"image", "datalist", "fonts", "particles"}));
    // The logo is a child of the running scene, not the scene itself, hence findChild() here and
    // in the other tests.
    ASSERT_NE(findChild<game::LaunchScene>(director.runningScene()), nullptr);
    EXPECT_EQ(launchSounds(), 1u);

    // Registered with the host: started, first-run flag written, more-games data sent.
    EXPECT_TRUE(game::QVUtils::isStarted());
    // The default is true, so a flag that was never written fails here; only a stored false
    // passes.
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("_firstRun2", true));
    ASSERT_FALSE(host.requests.empty());
    // Action 21 has to be the last request of the launch, so any request added after it breaks
    // this line.
    EXPECT_EQ(host.lastAction(), 21);
    EXPECT_FALSE(director.isEnded());
}

TEST_F(AppTest, AStartSceneThatNamesNoLevelStartsFromTheLogo) {
    // Covers text that is no number, a missing number, numbers that no level has (18 and -1), one
    // too large for a 32-bit int, and a digit followed by a letter, which must not be read as
    // level 3.
    for (const char* name : {"level:abc", "level:", "level:18", "level:-1", "level:99999999999", "level:3x"}) {
        SCOPED_TRACE(name);
        engine::LaunchOptions::current().startScene = name;
        auto app = game::createGameApplication();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        EXPECT_NE(findChild<game::LaunchScene>(Director::instance().runningScene()), nullptr);
    }
    // The launch options are shared by the whole process, so the last bad name would otherwise
    // stay set after this test.
    engine::LaunchOptions::current().startScene.clear();
}

TEST_F(AppTest, AfterThreeSecondsTheLogoFadesToTheTitleScene) {
    auto app = game::createGameApplication();
    app->applicationDidFinishLaunching();
    // The times bracket the change: at 2.95 s the logo is still alone, at 3.05 s the fade is
    // running, and at 4.10 s it is over, which leaves the fade about one second.
    runFor(2.95);
    EXPECT_NE(findChild<game::LaunchScene>(Director::instance().runningScene()), nullptr);
    runFor(0.1);
    EXPECT_TRUE(Director::instance().isInTransition());
    runFor(1.05);
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_NE(findChild<game::HomePageScene>(Director::instance().runningScene()), nullptr);
}

// In a browser the title's pictures come after the logo's: the logo stays until they are in.
TEST_F(AppTest, TheLogoWaitsForTheTitlesPack) {
    bool arrived = false;
    // Every pack except the title's counts as present, so the title's pack alone can hold the logo
    // back.
    engine::setPackCheck([&](const std::string& pack) { return pack != game::LaunchScene::kTitlePack || arrived; });
    auto app = game::createGameApplication();
    app->applicationDidFinishLaunching();
    // Twice the usual three seconds, so the logo is held by the missing pack and no longer by its
    // own delay.
    runFor(6);
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_NE(findChild<game::LaunchScene>(Director::instance().runningScene()), nullptr);
    arrived = true;
    // Far shorter than three seconds: once the pack is in, the logo must notice soon and not start
    // its wait again.
    runFor(0.15);
    // The check refers to the local `arrived`, so it has to be removed before this function
    // returns.
    engine::setPackCheck(nullptr);
    EXPECT_TRUE(Director::instance().isInTransition());
}

TEST_F(AppTest, MutedMusicOrEffectsKeepTheLogoSilent) {
    for (const char* key : {"isBGMusicMute", "isEffectMute"}) {
        // The first pass ends on the title scene, so the second needs a fresh director, and the
        // frame size is set again after the reset.
        Director::instance().reset();
        Director::instance().setFrameSize({768, 1152});
        relaunch();
        // Both keys are set to 0 before one is set to 1, so each mute is tried alone and the first
        // pass's setting cannot silence the second.
        engine::SettingsStore::instance().setInteger("isBGMusicMute", 0);
        engine::SettingsStore::instance().setInteger("isEffectMute", 0);
        engine::SettingsStore::instance().setInteger(key, 1);
        audio().clearCalls();
        auto app = game::createGameApplication();
        app->applicationDidFinishLaunching();
        EXPECT_EQ(launchSounds(), 0u) << key;
        // Three seconds of logo and one of fade, plus a little: muting must not change when the
        // title appears.
        runFor(4.1);
        EXPECT_NE(findChild<game::HomePageScene>(Director::instance().runningScene()), nullptr) << key;
    }
}

TEST_F(AppTest, BackgroundPausesEverySoundAndForegroundResumesIt) {
    useAssetRootWith({"sound/BGM_homePage.mp3", "sound/foundation_1.mp3", "sound/foundation.mp3"});
    auto app = game::createGameApplication();
    app->applicationDidFinishLaunching();
    auto& sound = game::VXAudio::sound;
    game::VXUtils::playBackgroundMusic("sound/BGM_homePage.mp3", 1.0f);
    sound.play("Common:foundation_1");             // waits 0.25 s
    unsigned timed = sound.play("Common:foundation"); // stops after 1 s
    // Shorter than both timers: the delayed sound still has 0.15 s to wait and the timed one 0.9 s
    // to play when the game is paused.
    runFor(0.1);

    app->applicationDidEnterBackground();
    EXPECT_TRUE(Director::instance().isPaused());
    for (const auto& [key, rec] : sound.conParams()) EXPECT_TRUE(rec->paused) << key;
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_TRUE(audio().isEffectPaused(timed));
    size_t playsBefore = audio().callsOf(AudioOperation::PlayEffect).size();
    // At 60 frames a second this is 5 s, well past both timers, so one that kept counting would
    // show up as an extra play or an early stop.
    runFrames(300); // the frame loop is stopped: nothing counts down
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayEffect).size(), playsBefore);

    app->applicationWillEnterForeground();
    EXPECT_FALSE(Director::instance().isPaused());
    for (const auto& [key, rec] : sound.conParams()) EXPECT_FALSE(rec->paused) << key;
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_FALSE(audio().isEffectPaused(timed));
    // Running time is now 0.1 + 0.2 = 0.3 s: past the 0.25 s delay, yet short of the timed sound's
    // 1 s.
    runFor(0.2);
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayEffect).size(), playsBefore + 1); // the delayed start
    EXPECT_TRUE(audio().isEffectActive(timed));
    runFor(1.0);
    EXPECT_FALSE(audio().isEffectActive(timed)); // its second ran out after the return
}

TEST_F(AppTest, VisibleRectangleFollowsTheScreenShape) {
    // Up to a point the larger of width/768 and height/1152 is the scale: 720x1280 gives 1280/1152
    // = 1.111, so 720/1.111 = 648 units of width are visible. Taller screens keep those 648 units
    // and show more height instead: 1080x2400 has scale 1080/648 = 1.667 and 2400/1.667 = 1440
    // units of height.
    struct Case {
        float width, height;
        float visibleWidth, visibleHeight;
        float photoWidth, photoHeight; // the visible part of the design area, what a capture holds
    } cases[] = {{720, 1280, 648, 1152, 648, 1152},  {1536, 2048, 768, 1024, 768, 1024},
                 {768, 1152, 768, 1152, 768, 1152},  {720, 1560, 648, 1404, 648, 1152},   // 9:19.5
                 {1080, 2400, 648, 1440, 648, 1152}, {720, 1680, 648, 1512, 648, 1152}}; // 9:20, 9:21
    for (const Case& c : cases) {
        Director::instance().setFrameSize({c.width, c.height});
        game::MultiResolutionSupport::setMultiResolutionEnable();
        engine::Size visible = Director::instance().visibleSize();
        engine::Vec2 origin = Director::instance().visibleOrigin();
        EXPECT_NEAR(visible.width, c.visibleWidth, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(visible.height, c.visibleHeight, 0.01) << c.width << "x" << c.height;
        // Centred: what is cut off is cut equally from both sides.
        EXPECT_NEAR(origin.x * 2 + visible.width, 768, 0.01);
        // On the tallest screens the origin is negative: 720x1560 shows 1404 units, so y = (1152 -
        // 1404) / 2 = -126.
        EXPECT_NEAR(origin.y * 2 + visible.height, 1152, 0.01);
        // The part of the visible area beyond the design area is left out, so a visible height of
        // 1404 becomes 1152 here, still centred on (384, 576).
        const engine::Rect photo = game::MultiResolutionSupport::designVisibleRect();
        EXPECT_NEAR(photo.size.width, c.photoWidth, 0.01);
        EXPECT_NEAR(photo.size.height, c.photoHeight, 0.01);
        EXPECT_NEAR(photo.midX(), 384, 0.01);
        EXPECT_NEAR(photo.midY(), 576, 0.01);
    }
}

TEST_F(AppTest, ChineseDevicesAlsoSearchTheChineseFolder) {
    useAssetRootWith({"zh-cn/only_cn.png", "image/both.png", "zh-cn/both.png"});
    auto& files = engine::FileUtils::instance();
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    game::MultiResolutionSupport::setMultiResolutionEnable();
    // The Chinese folder comes last, so it only supplies files the other folders lack: "both.png"
    // still resolves to the one in "image".
    EXPECT_EQ(files.searchPaths().back(), "zh-cn/");
    EXPECT_TRUE(files.isFileExist("only_cn.png"));
    EXPECT_NE(files.fullPathForFilename("both.png").find("image/both.png"), std::string::npos);

    engine::Device::setLanguage(engine::LanguageType::French);
    game::MultiResolutionSupport::setMultiResolutionEnable();
    // Lookups are remembered, so the path found for "only_cn.png" in the Chinese pass could still
    // answer after its folder has left the search list.
    files.purgeCachedEntries();
    EXPECT_FALSE(files.isFileExist("only_cn.png"));
}

} // namespace

namespace {

// Counts the requests with action 7 whose argument is exactly `text`; other actions and other
// messages add nothing.
std::size_t messagesOf(const gametest::RecordingHost& host, const std::string& text) {
    std::size_t count = 0;
    for (const auto& request : host.requests) count += request.action == 7 && request.args == text;
    return count;
}

// Stars won on a full disk: the child is told (in the game's words), the stars stay in memory,
// and going to the background writes them once there is room again.
TEST_F(AppTest, StarsWonOnAFullDiskAreToldAndWrittenWhenTheGameGoesToTheBackground) {
    auto app = game::createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    engine::FileFaults::failWrites(engine::FileFaults::WriteStep::Write, ENOSPC, "/settings.xml");
    // False means the stars did not reach the disk, not that they were dropped: the read below
    // still gives 3.
    EXPECT_FALSE(game::StoredStars::keepBest(0, 3));
    EXPECT_EQ(messagesOf(host, game::JNICommon::kStarsNotSavedMessage), 1u);
    EXPECT_EQ(game::StoredStars::read(0).stars, 3) << "kept in memory for now";
    app->applicationDidEnterBackground(); // still full: nothing lost, nothing said
    engine::FileFaults::clear();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    // Starting again makes the last read depend on what was written to the file, not on the value
    // kept in memory.
    relaunch();
    EXPECT_EQ(game::StoredStars::read(0).stars, 3);
}

// A second copy of the game opened on the same data folder says so as it starts, and keeps
// nothing there; the first copy's files stay as they are.
TEST_F(AppTest, ASecondCopyOnTheSameDataFolderIsToldAtLaunchAndSavesNothing) {
    // Stored while this process may still write, so the folder holds a known result for the
    // refused one to be compared with.
    engine::SettingsStore::instance().setInteger("LevelOption_0_starCount", 2);
    // An flock belongs to the opened descriptor, not to the process, so the game's own lock would
    // make the one taken below fail. Once `other` holds it, this same process can play the second
    // copy.
    engine::DataFolderLock::instance().release();
    const int other = ::open(dataDir().c_str(), O_RDONLY | O_DIRECTORY); // the first copy's lock
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto app = game::createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(messagesOf(host, game::JNICommon::kOtherCopyOpenMessage), 1u);
    EXPECT_FALSE(game::StoredStars::keepBest(0, 3));
    // The refused save repeats the other-copy message in place of the stars-not-saved one, so the
    // count goes from 1 to 2 and the other stays at 0.
    EXPECT_EQ(messagesOf(host, game::JNICommon::kOtherCopyOpenMessage), 2u);
    EXPECT_EQ(messagesOf(host, game::JNICommon::kStarsNotSavedMessage), 0u);
    ::close(other);
    engine::DataFolderLock::instance().release();
    relaunch();
    // Still the 2 stored at the start: the 3 won without the lock never reached the file.
    EXPECT_EQ(game::StoredStars::read(0).stars, 2);
}

// A settings file that could not be read at start reads again later in the run: the best stars
// it held are kept, and only better results of this run replace them.
TEST_F(AppTest, StarsWonWhileTheSettingsCouldNotBeReadNeverLowerTheBestOnesOnDisk) {
    // The two levels pull in opposite directions: level 0 has 3 on disk and wins 2 in this run,
    // level 1 has 1 and wins 3.
    engine::SettingsStore::instance().setInteger("LevelOption_0_starCount", 3);
    engine::SettingsStore::instance().setInteger("LevelOption_1_starCount", 1);
    // Set before the relaunch, so it is the new run's first load of the settings that fails.
    engine::FileFaults::failReads("/settings.xml", EIO);
    relaunch();
    game::QVUtils::setHostBridge(&host);
    auto app = game::createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_FALSE(game::StoredStars::keepBest(0, 2)); // 2 beats the 0 read, but the file is not written over
    EXPECT_FALSE(game::StoredStars::keepBest(1, 3));
    EXPECT_EQ(messagesOf(host, game::JNICommon::kStarsNotSavedMessage), 2u);
    engine::FileFaults::clear();
    // With reading possible again, the flush combines the file with this run's results and keeps
    // the better of each: 3 over 2 for level 0, 3 over 1 for level 1.
    EXPECT_TRUE(engine::SettingsStore::instance().flush());
    relaunch();
    EXPECT_EQ(game::StoredStars::read(0).stars, 3);
    EXPECT_EQ(game::StoredStars::read(1).stars, 3);
}

} // namespace
