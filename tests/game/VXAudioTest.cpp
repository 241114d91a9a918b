// The keyed sound controller: choice modes, delays, timed stops, blocking keys and pausing.
#include <cstdio>
#include <ctime>

#include "game/audio/VXAudio.h"
#include "game/support/GameTest.h"

using engine::AudioOperation;
using game::ConParam;
using game::SoundTemplate;
using game::VXUtils;
namespace VXAudio = game::VXAudio;

namespace {

class VXAudioTest : public gametest::GameTest {
protected:
    // The base SetUp runs first because it resets the controller, which is seeded only after that.
    // The seed comes from the clock, so random picks differ between runs; printing and recording
    // it lets a failing run be repeated.
    void SetUp() override {
        GameTest::SetUp();
        seed_ = static_cast<unsigned>(std::time(nullptr));
        std::printf("VXAudioTest seed: %u\n", seed_);
        RecordProperty("seed", std::to_string(seed_));
        VXAudio::sound.seedRandom(seed_);
    }
    // Paths of the effects started so far, in order.
    std::vector<std::string> playedFiles() {
        std::vector<std::string> files;
        for (const auto& call : audio().callsOf(AudioOperation::PlayEffect)) files.push_back(call.path);
        return files;
    }
    size_t plays() { return audio().callsOf(AudioOperation::PlayEffect).size(); }
    unsigned seed_ = 0;
};

TEST_F(VXAudioTest, UnknownKeyIsLoggedAndLeavesNoRecord) {
    EXPECT_EQ(VXAudio::sound.play("Common:nothing"), VXUtils::kNoEffect);
    EXPECT_TRUE(logged("VXAudioControllerT ____ Can not find key: [Common:nothing] "));
    EXPECT_EQ(VXAudio::sound.findConParam("Common:nothing"), nullptr);
    // A key that holds a NUL byte is not the key before it.
    const std::string withNul("Common:popup\0tail", 17);
    // The length 17 counts 12 characters, the NUL and "tail". Without it the string would end at
    // the NUL and become the known key Common:popup.
    EXPECT_EQ(VXAudio::sound.play(withNul), VXUtils::kNoEffect);
}

TEST_F(VXAudioTest, PlayRegistersFilesOnceAndPlaysByEffectKey) {
    unsigned first = VXAudio::sound.play("Common:popup");
    unsigned second = VXAudio::sound.play("Common:popup");
    EXPECT_NE(first, VXUtils::kNoEffect);
    EXPECT_NE(first, second);
    EXPECT_EQ(VXUtils::s_effectVector, std::vector<std::string>{"sound/popup.mp3"});
    const ConParam* rec = VXAudio::sound.findConParam("Common:popup");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->effectKey, "popup");
    // The state follows countdowns, not playback: the effect has only just started, yet the record
    // is idle because no delay or timed stop is pending.
    EXPECT_EQ(rec->state, ConParam::kIdle);
    EXPECT_EQ(rec->soundId, second);
    EXPECT_FALSE(rec->loop);
}

TEST_F(VXAudioTest, KeyWithoutFileFindsNothingToPlay) {
    EXPECT_EQ(VXAudio::sound.play("Common:autoDyeHair"), VXUtils::kNoEffect);
    // Unlike an unknown key, a known key without a file does get a record, so a record alone does
    // not prove that anything played.
    EXPECT_NE(VXAudio::sound.findConParam("Common:autoDyeHair"), nullptr);
    EXPECT_EQ(plays(), 0u);
}

TEST_F(VXAudioTest, TimedKeyStartsOncePerSecondAndIsCutAfterASecond) {
    std::vector<double> starts;
    std::vector<unsigned> ids;
    for (int frame = 0; frame < 150; ++frame) { // 2.5 s of brushing, a request every frame
        unsigned id = VXAudio::sound.play("Common:foundation");
        if (id != VXUtils::kNoEffect) {
            starts.push_back(now());
            ids.push_back(id);
        }
        runFrames(1);
    }
    // With starts about 1.1 s apart, 2.5 s has room for those near 0, 1.1 and 2.2 s; a fourth
    // would fall near 3.3 s.
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.1, 0.11) << "start " << i;
    }
    // Each earlier start was stopped when its second ran out.
    auto stops = audio().callsOf(AudioOperation::StopEffect);
    // Only two stops are sure by now, since the third start is still inside its second when the
    // loop ends.
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops[0].id, ids[0]);
    EXPECT_EQ(stops[1].id, ids[1]);
}

TEST_F(VXAudioTest, BlockingKeysHoldBackOnlyWhileTimedPlayRuns) {
    // Files are separated by colons and blocking keys by commas. Common:dyeHair stands second in
    // the list, so the test fails if only the first key is looked at.
    SoundTemplate blocked{"Test:blocked", "sound/popup.mp3", "Order", 0, 0, false, "Common:face,Common:dyeHair", 1};
    VXAudio::sound.play("Common:dyeHair");
    EXPECT_EQ(VXAudio::sound.play("Test:blocked", 0, 0, false, &blocked, 1), VXUtils::kNoEffect);
    EXPECT_EQ(VXAudio::sound.findConParam("Test:blocked"), nullptr); // nothing changed
    runFor(1.2);
    // The blocker's record stays after its second is over. What frees the blocked key is the
    // return to idle, not the record's removal.
    EXPECT_EQ(VXAudio::sound.findConParam("Common:dyeHair")->state, ConParam::kIdle);
    EXPECT_NE(VXAudio::sound.play("Test:blocked", 0, 0, false, &blocked, 1), VXUtils::kNoEffect);
}

TEST_F(VXAudioTest, DelayedKeyStartsOnceAfterTheLastRequest) {
    double last = 0;
    // Requests come at 0, 0.083 and 0.167 s, and each restarts the 0.25 s delay. Counted from the
    // first request, the sound would start only about 0.08 s after the last one and miss the lower
    // bound below.
    for (int i = 0; i < 3; ++i) { // three requests within 0.2 s
        EXPECT_EQ(VXAudio::sound.play("Common:foundation_1"), VXUtils::kNoEffect);
        last = now();
        runFrames(5);
    }
    while (plays() == 0 && now() < last + 1) runFrames(1);
    ASSERT_EQ(plays(), 1u);
    double after = now() - last;
    EXPECT_GE(after, 0.2 - 1e-6);
    EXPECT_LE(after, 0.3 + 1e-6);
    runFor(1);
    EXPECT_EQ(plays(), 1u);
    // Once played, a new request during its delay returns the last id.
    unsigned id = audio().callsOf(AudioOperation::PlayEffect)[0].id;
    // The id belongs to the earlier start, so a result other than kNoEffect does not prove that
    // this call started a sound.
    EXPECT_EQ(VXAudio::sound.play("Common:foundation_1"), id);
}

TEST_F(VXAudioTest, NoRepetitionRandomNeverRepeatsItsOwnLastFile) {
    std::string lastOne;
    for (int i = 0; i < 40; ++i) {
        VXAudio::sound.play("Random:001");
        // Read before Random:002 plays, or back() would give that key's file. If the two keys
        // shared their choice state, the second play would overwrite the last file of Random:001
        // and a repeat could slip through.
        std::string one = playedFiles().back();
        EXPECT_NE(one, lastOne) << "play " << i << ", seed " << seed_;
        lastOne = one;
        VXAudio::sound.play("Random:002"); // separate choice state, same files
    }
}

TEST_F(VXAudioTest, ChoiceModesPickFiles) {
    SoundTemplate order{"Test:order", "a.mp3:b.mp3:c.mp3", "Order", 0, 0, false, "", 1};
    std::string sequence;
    // Picks a path without playing it. Each call moves one file on and wraps after the third, so
    // five calls give a, b, c, a, b.
    for (int i = 0; i < 5; ++i) sequence += VXAudio::sound.getSoundFilePath("Test:order", &order).substr(0, 1);
    EXPECT_EQ(sequence, "abcab");

    // A lone file has to repeat even in this mode; drawing again until the pick differs would
    // never end.
    SoundTemplate single{"Test:single", "only.mp3", "NoRepetitionRandom", 0, 0, false, "", 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(VXAudio::sound.getSoundFilePath("Test:single", &single), "only.mp3");

    SoundTemplate plain{"Test:plain", "x.mp3:y.mp3", "Random", 0, 0, false, "", 1};
    for (int i = 0; i < 10; ++i) {
        std::string pick = VXAudio::sound.getSoundFilePath("Test:plain", &plain);
        EXPECT_TRUE(pick == "x.mp3" || pick == "y.mp3") << pick << ", seed " << seed_;
    }
}

TEST_F(VXAudioTest, SplitKeepsEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a:b", {"a", "b"}}, {"a", {"a"}}, {"", {""}}, {"a::b:", {"a", "", "b", ""}}, {":", {"", ""}},
    };
    for (const Case& c : cases) {
        // The leading "kept" shows that split appends. If it cleared the vector first, the erase
        // below would remove a real piece and the comparison would fail. Three separators, as in
        // "a::b:", give four pieces.
        std::vector<std::string> out{"kept"};
        VXAudio::sound.split(c.text, ':', out);
        out.erase(out.begin());
        EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
    }
}

TEST_F(VXAudioTest, PausedRecordsHoldTheirCountdowns) {
    VXAudio::sound.play("Common:foundation_1"); // 0.25 s delay
    unsigned timedId = VXAudio::sound.play("Common:face"); // 1 s timed play
    runFor(0.1);
    VXAudio::sound.setAllPaused(true);
    // Long enough to use up both countdowns if they went on while paused. About 0.15 s of the
    // delay and 0.9 s of the timed play are left.
    runFor(3);
    EXPECT_EQ(plays(), 1u); // only the timed one, at once
    EXPECT_TRUE(audio().isEffectActive(timedId));
    EXPECT_EQ(VXAudio::sound.findConParam("Common:face")->state, ConParam::kTimedPlay);

    VXAudio::sound.setAllPaused(false);
    // Covers the 0.15 s left of the delay but leaves about 0.55 s of the timed play, which the
    // last run then uses up.
    runFor(0.35);
    EXPECT_EQ(plays(), 2u);   // the delayed start came after its remaining time
    EXPECT_TRUE(audio().isEffectActive(timedId));
    runFor(1);
    EXPECT_FALSE(audio().isEffectActive(timedId));
}

TEST_F(VXAudioTest, StoppingAllSoundsDropsPendingStartsAndStops) {
    VXAudio::sound.play("Common:foundation_1");
    VXAudio::sound.play("Common:spray");
    // Pausing first checks that the stop clears the paused flag too, as a paused record's
    // countdown stands still.
    VXAudio::sound.setAllPaused(true);
    VXAudio::sound.stopAllSounds();
    for (const auto& [key, rec] : VXAudio::sound.conParams()) {
        EXPECT_FALSE(rec->paused) << key;
        EXPECT_EQ(rec->state, ConParam::kIdle) << key;
    }
    EXPECT_EQ(audio().activeEffectCount(), 0u);
    runFor(1);
    EXPECT_EQ(plays(), 1u); // the spray; the delayed start never came
}

TEST_F(VXAudioTest, TheTickSurvivesADirectorReset) {
    VXAudio::sound.play("Common:popup");
    // The first play puts the controller to use before the reset. The delayed key then needs ticks
    // to count down, so a second play within 0.4 s shows that ticking goes on afterwards.
    engine::Director::instance().reset();
    engine::Director::instance().setFrameSize({768, 1152});
    VXAudio::sound.play("Common:foundation_1");
    runFor(0.4);
    EXPECT_EQ(plays(), 2u);
}

} // namespace
