// Music and effects with the stored mute switches, volume-0 muting and the effect registry.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/data/SettingsStore.h"
#include "game/audio/VXUtils.h"
#include "game/audio/VoiceDucking.h"
#include "game/support/GameTest.h"

using engine::AudioOperation;
using game::VXUtils;

namespace {

// Two of the sounds share the name pop.mp3 in different folders, which the registry tests rely on.
// The two volume helpers read what the engine is really set to, which under mute differs from the
// volume asked of VXUtils.
class VXUtilsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useAssetRootWith({"sound/BGM_a.mp3", "sound/BGM_b.mp3", "sound/pop.mp3", "voices/pop.mp3",
                          "sound/click.mp3"});
    }
    float engineMusicVolume() { return engine::AudioPlayer::instance().backgroundMusicVolume(); }
    float engineEffectsVolume() { return engine::AudioPlayer::instance().effectsVolume(); }
};

TEST_F(VXUtilsTest, SwitchesReadTheStoredKeysOnceAndWriteThrough) {
    EXPECT_FALSE(VXUtils::getIsBGMusicMute());
    EXPECT_FALSE(VXUtils::getIsEffectMute());

    VXUtils::setIsBGMusicMute(true);
    VXUtils::setIsEffectMute(true);
    auto& settings = engine::SettingsStore::instance();
    // The default of -5 is neither 0 nor 1, so a key that was not written cannot pass for a stored
    // switch.
    EXPECT_EQ(settings.getInteger("isBGMusicMute", -5), 1);
    EXPECT_EQ(settings.getInteger("isEffectMute", -5), 1);

    // A second launch reads the stored switches.
    relaunch();
    EXPECT_TRUE(VXUtils::getIsBGMusicMute());
    EXPECT_TRUE(VXUtils::getIsEffectMute());
    // The cache is read once: a change behind its back is not seen.
    settings.setInteger("isBGMusicMute", 0);
    EXPECT_TRUE(VXUtils::getIsBGMusicMute());
}

// With no music running, muting makes no engine call at all. Music started later still goes to the
// engine, looping, but at volume 0 in place of the 1.0 asked for, so that unmuting has something
// to bring back.
TEST_F(VXUtilsTest, MutingWithoutMusicOnlyStoresAndLaterMusicPlaysAtVolumeZero) {
    VXUtils::setIsBGMusicMute(true);
    EXPECT_TRUE(audio().callsOf(AudioOperation::SetMusicVolume).empty());
    EXPECT_TRUE(audio().callsOf(AudioOperation::PlayMusic).empty());

    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    EXPECT_FLOAT_EQ(engineMusicVolume(), 0.0f);
    ASSERT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 1u);
    EXPECT_TRUE(audio().callsOf(AudioOperation::PlayMusic)[0].loop);
}

TEST_F(VXUtilsTest, UnmutingRestoresTheVolumeAskedForWhileMuted) {
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    VXUtils::setIsBGMusicMute(true);
    EXPECT_FLOAT_EQ(engineMusicVolume(), 0.0f);
    // A volume set under mute is remembered but not passed on. The engine goes 1.0, 0, 0 and then
    // 0.3 on unmuting, and not back to the 1.0 from before the mute.
    VXUtils::setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(engineMusicVolume(), 0.0f); // kept silent while muted
    VXUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(engineMusicVolume(), 0.3f);
    // The music ran on silently: muting never stopped or paused it.
    EXPECT_TRUE(audio().callsOf(AudioOperation::PauseMusic).empty());
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 1u);
}

// Asking for the track that is already current does nothing, so the PlayMusic count stays at 1,
// and a different track raises it to 2. Stopping must also clear the remembered path, or the same
// track could not be started again as the third call.
TEST_F(VXUtilsTest, CurrentMusicIsNotRestartedUntilStopped) {
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 1u);
    VXUtils::playBackgroundMusic("sound/BGM_b.mp3", 1.0f);
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 2u);

    VXUtils::stopBackgroundMusic();
    EXPECT_TRUE(VXUtils::s_currentBGMusic.empty());
    EXPECT_FALSE(VXUtils::s_bgMusicIsPlaying);
    VXUtils::playBackgroundMusic("sound/BGM_b.mp3", 1.0f);
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 3u);
}

// A stop must take effect on paused music too, so that no track is left in the engine for a later
// resume to bring back.
TEST_F(VXUtilsTest, PausedMusicIsStoppedForGood) {
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    VXUtils::pauseBackgroundMusic();
    VXUtils::stopBackgroundMusic();
    EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(VXUtilsTest, MutedEffectsPlaySilentlyAndUnmutingRestoresFullVolume) {
    VXUtils::addEffect("sound/pop.mp3");
    // Set straight on the engine before muting. Unmuting gives 1.0 and not this 0.4: unlike the
    // music volume, the effects volume is not remembered.
    engine::AudioPlayer::instance().setEffectsVolume(0.4f);
    VXUtils::setIsEffectMute(true);
    EXPECT_FLOAT_EQ(engineEffectsVolume(), 0.0f);

    // A muted effect still starts and returns a real id, so callers can handle it as usual, and
    // starting it must not lift the engine's volume off 0.
    unsigned id = VXUtils::playEffect("pop", false, 1.0f);
    EXPECT_NE(id, VXUtils::kNoEffect);
    EXPECT_TRUE(audio().isEffectActive(id));
    EXPECT_FLOAT_EQ(engineEffectsVolume(), 0.0f);

    VXUtils::setIsEffectMute(false);
    EXPECT_FLOAT_EQ(engineEffectsVolume(), 1.0f);
}

// In this mode mute works by pausing the music and resuming it, so PlayMusic is called just once.
// Effects under mute are refused with kNoEffect, except through playEffectForce, which starts them
// regardless.
TEST_F(VXUtilsTest, WithoutVolumeZeroModeMutingPausesAndMutedEffectsDoNotPlay) {
    VXUtils::setVolume0ToMute(false);
    VXUtils::addEffect("sound/pop.mp3");
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    VXUtils::setIsBGMusicMute(true);
    EXPECT_TRUE(audio().isMusicPaused());
    VXUtils::setIsBGMusicMute(false);
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_EQ(audio().callsOf(AudioOperation::PlayMusic).size(), 1u); // resumed, not restarted

    VXUtils::setIsEffectMute(true);
    EXPECT_EQ(VXUtils::playEffect("pop", false, 1.0f), VXUtils::kNoEffect);
    EXPECT_NE(VXUtils::playEffectForce("pop", false, 1.0f), VXUtils::kNoEffect);
}

// The key is what follows the last slash, cut at the last dot: "a/b/c.d.ogg" gives "c.d". A dot in
// a folder name must not count, so "dir.v2/noext" gives "noext". A name without a dot is kept
// whole and an empty path gives an empty key.
TEST_F(VXUtilsTest, EffectKeysComeFromFileNames) {
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {
        {"sound/BGM_makeup.mp3", "BGM_makeup"}, {"a/b/c.d.ogg", "c.d"}, {"plain", "plain"},
        {"dir.v2/noext", "noext"},              {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VXUtils::getEffectKeyByFileName(c.path), c.key) << c.path;
}

// Paths and keys sit in two vectors that run side by side, and a repeated key is allowed. Lookup
// takes the first match, so "pop" leads to index 0 and sound/pop.mp3, and the file in voices
// cannot be reached by that key. Adding a path already present through addEffectOnce leaves the
// count at 2.
TEST_F(VXUtilsTest, RegistryFindsTheFirstOfTwoFilesWithOneName) {
    VXUtils::addEffect("sound/pop.mp3");
    VXUtils::addEffect("voices/pop.mp3");
    EXPECT_EQ(VXUtils::s_effectKeyVector, (std::vector<std::string>{"pop", "pop"}));
    EXPECT_EQ(VXUtils::getEffectIndexByKey("pop"), 0);
    EXPECT_EQ(VXUtils::getEffectFileNameByKey("pop"), "sound/pop.mp3");

    unsigned id = VXUtils::playEffect("pop", true, 1.0f);
    auto plays = audio().callsOf(AudioOperation::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].id, id);
    EXPECT_NE(plays[0].path.find("sound/pop.mp3"), std::string::npos);
    EXPECT_TRUE(plays[0].loop);

    VXUtils::addEffectOnce("voices/pop.mp3");
    EXPECT_EQ(VXUtils::s_effectVector.size(), 2u);
}

// A missing file is logged and skipped, so the registry stays empty. An unknown key or an index
// past the end then gives kNoEffect, and a failed name lookup gives "".
TEST_F(VXUtilsTest, MissingFilesAreLoggedAndNotRegistered) {
    VXUtils::addEffect("sound/none.mp3");
    EXPECT_TRUE(logged("WARNING addEffect: Not found sound file: sound/none.mp3"));
    EXPECT_TRUE(VXUtils::s_effectVector.empty());
    EXPECT_EQ(VXUtils::playEffect("none", false, 1.0f), VXUtils::kNoEffect);
    EXPECT_EQ(VXUtils::playEffectByIndex(5, false, 1.0f), VXUtils::kNoEffect);
    EXPECT_EQ(VXUtils::getEffectFileNameByKey("none"), "");
}

// Starts from the keys pop, click, pop. The third entry must be removed by position: removing the
// key by its text would take the first "pop" and leave click, pop beside the paths of pop and
// click. The paths to keep are passed as a list that ends with a typed null pointer.
TEST_F(VXUtilsTest, ClearingKeepsKeysBesideTheirPaths) {
    VXUtils::addEffect("sound/pop.mp3");
    VXUtils::addEffect("sound/click.mp3");
    VXUtils::addEffect("voices/pop.mp3");
    // The second "pop" goes; the first stays and keeps its own key entry.
    VXUtils::clearAllEffectExcept("sound/pop.mp3", "sound/click.mp3", static_cast<const char*>(nullptr));
    EXPECT_EQ(VXUtils::s_effectVector, (std::vector<std::string>{"sound/pop.mp3", "sound/click.mp3"}));
    EXPECT_EQ(VXUtils::s_effectKeyVector, (std::vector<std::string>{"pop", "click"}));
    EXPECT_EQ(audio().callsOf(AudioOperation::UnloadEffect).size(), 1u);

    VXUtils::clearEffect();
    EXPECT_TRUE(VXUtils::s_effectVector.empty());
    EXPECT_TRUE(VXUtils::s_effectKeyVector.empty());
}

// Pausing stops the music and all effects in the engine, yet the path of the current track has to
// be remembered, because resumeSound takes no argument and must start that track again.
TEST_F(VXUtilsTest, PauseAndResumeSoundRestartTheCurrentMusic) {
    VXUtils::playBackgroundMusic("sound/BGM_a.mp3", 1.0f);
    VXUtils::pauseSound();
    EXPECT_EQ(audio().currentMusic(), "");
    EXPECT_EQ(audio().callsOf(AudioOperation::StopAllEffects).size(), 1u);
    VXUtils::resumeSound();
    EXPECT_NE(audio().currentMusic().find("BGM_a"), std::string::npos);
}

} // namespace

// Voice lines (the numbered files) hold the music about 9 dB down while they speak; other
// effects leave it alone, and so does a voice nobody can hear.
TEST_F(VXUtilsTest, VoiceLinesDuckTheMusicAndOtherEffectsDoNot) {
    // Replaces the fixture's set of sounds with one that has a numbered file.
    useAssetRootWith({"sound/BGM_a.mp3", "sound/13.mp3", "sound/popup.mp3"});
    // The whole file name before its extension must be digits, whatever the folder. Digits within
    // a longer name do not make a voice line, and neither does an empty name.
    EXPECT_TRUE(game::VoiceDucking::isVoiceLine("sound/13.mp3"));
    EXPECT_TRUE(game::VoiceDucking::isVoiceLine("zh-cn/sound/7.mp3"));
    EXPECT_FALSE(game::VoiceDucking::isVoiceLine("sound/Copymode02_022.mp3"));
    EXPECT_FALSE(game::VoiceDucking::isVoiceLine("sound/.mp3"));

    VXUtils::playBackgroundMusic("sound/BGM_a.mp3");
    VXUtils::addEffect("sound/13.mp3");
    VXUtils::addEffect("sound/popup.mp3");
    // Turns the linear volume into decibels. The floor of 1e-6, or -120 dB, keeps log10 away from
    // 0, where it would give minus infinity.
    auto musicDb = [this] { return 20 * std::log10(std::max(audio().musicVolume(), 1e-6f)); };

    VXUtils::playEffect("popup");
    runFor(0.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f) << "an effect is no voice";

    const unsigned voice = VXUtils::playEffect("13");
    runFor(0.5);
    // -9 dB is a linear volume of about 0.355, and the margin of 1 dB accepts roughly 0.316 to
    // 0.398.
    EXPECT_NEAR(musicDb(), -9.0, 1.0);
    // The line is ended by its id, and the music then has 1.5 s to climb back to exactly full
    // volume.
    audio().finishEffect(voice);
    runFor(1.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);

    // Muted effects play at volume 0: the music does not dip under a silent line.
    VXUtils::setIsEffectMute(true);
    VXUtils::playEffect("13");
    runFor(0.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
}
