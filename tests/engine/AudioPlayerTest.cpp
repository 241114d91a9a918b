/*
 * Checks the process-wide AudioPlayer against a SilentAudioBackend that records requests instead
 * of sounding, then runs the SDL-based MixerAudioBackend on its own. The fixture gives the player
 * a fresh silent backend and a temporary asset root, and keeps a raw pointer to that backend so
 * tests can read back what reached it. The ducking tests step the player by hand in frames of 1/60
 * s and end a voice through the backend. Because the player is a singleton, its volumes would
 * carry over from test to test if the fixture did not set them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioOperation;
using engine::AudioPlayer;
using engine::SilentAudioBackend;

// Collects log lines for as long as it lives. The sink captures `this`, so the object must stay
// where it was built, and the destructor puts the earlier sink back. Nested captures must
// therefore end in reverse order.
struct LogCapture {
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& path, int samples = 4410) {
    // Shifting byte by byte gives little-endian output whatever the host's byte order: 44100
    // (0xAC44) goes out as 44 AC 00 00.
    auto le32 = [](std::ofstream& out, std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto le16 = [](std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    std::ofstream out(path, std::ios::binary);
    // Two bytes per mono sample: the default 4410 samples make 8820 bytes, a tenth of a second at
    // 44100 Hz.
    std::uint32_t dataSize = static_cast<std::uint32_t>(samples) * 2;
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header, which makes 36, and then the samples.
    le32(out, 36 + dataSize);
    out << "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, the byte rate (44100 × 2 =
    // 88200), 2 bytes per sample frame and 16 bits per sample. These must agree with dataSize
    // above.
    le32(out, 16);
    le16(out, 1);
    le16(out, 1);
    le32(out, 44100);
    le32(out, 88200);
    le16(out, 2);
    le16(out, 16);
    out << "data";
    le32(out, dataSize);
    for (std::uint32_t i = 0; i < dataSize; ++i) out.put(0);
}

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a mutable string; the path it returns is
        // copied into root_.
        std::string pattern = (fs::temp_directory_path() / "audio-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ + "/sound");
        writeWav(root_ + "/sound/click.wav");
        // Read before the root is changed, or TearDown would have nothing to restore.
        savedRoot_ = engine::FileUtils::instance().assetRoot();
        engine::FileUtils::instance().setAssetRoot(root_);
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move: the player owns the backend afterwards, and this pointer is good
        // only until the backend is next replaced.
        silent_ = backend.get();
        // Volumes live in the singleton, and a test may leave the music at 0.4 and the effects at
        // 0, so both go back to full here.
        player().setBackgroundMusicVolume(1.0f);
        player().setEffectsVolume(1.0f);
        player().setBackend(std::move(backend));
        // Installing a backend hands it the current volumes. Clearing the record afterwards makes
        // calls[0] the first request of the test itself.
        silent_->clearCalls();
    }
    void TearDown() override {
        // From here on silent_ must not be used, since the player has moved on to another backend.
        player().setBackend(std::make_unique<SilentAudioBackend>());
        engine::FileUtils::instance().setAssetRoot(savedRoot_);
        fs::remove_all(root_);
    }
    static AudioPlayer& player() { return AudioPlayer::instance(); }

    std::string root_, savedRoot_;
    SilentAudioBackend* silent_ = nullptr;
};

TEST_F(AudioPlayerTest, SilentBackendRecordsWhatTheGameAskedFor) {
    player().playBackgroundMusic("sound/click.wav", true);
    EXPECT_TRUE(player().isBackgroundMusicPlaying());
    player().setBackgroundMusicVolume(0.3f);
    player().pauseBackgroundMusic();
    EXPECT_FALSE(player().isBackgroundMusicPlaying());
    player().resumeBackgroundMusic();
    unsigned id = player().playEffect("sound/click.wav", false);
    player().setEffectsVolume(2.0f); // clamped
    player().stopBackgroundMusic();

    const auto& calls = silent_->calls();
    // One record per request, in order: play, music volume, pause, resume, effect, effects volume,
    // stop. The isBackgroundMusicPlaying queries add none. This is an ASSERT because the indexing
    // below needs all seven.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].operation, AudioOperation::PlayMusic);
    EXPECT_EQ(calls[0].path, root_ + "/sound/click.wav"); // resolved through the file finder
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].operation, AudioOperation::SetMusicVolume);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.3f);
    EXPECT_EQ(calls[4].operation, AudioOperation::PlayEffect);
    EXPECT_EQ(calls[4].id, id);
    EXPECT_FALSE(calls[4].loop);
    EXPECT_EQ(calls[5].operation, AudioOperation::SetEffectsVolume);
    // 2.0 was asked for and 1.0 arrives, so the player clamps before it forwards; the getter below
    // reports the clamped value too.
    EXPECT_FLOAT_EQ(calls[5].volume, 1.0f);
    EXPECT_FLOAT_EQ(player().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player().backgroundMusicVolume(), 0.3f);
    EXPECT_STREQ(engine::audioOperationName(calls[6].operation), "stopMusic");
    EXPECT_FALSE(player().isBackgroundMusicPlaying());
}

TEST_F(AudioPlayerTest, EffectIdsAreUniqueNonZeroAndAddressTheirEffect) {
    std::set<unsigned> ids;
    // The set drops duplicates, so a size of 100 proves the ids distinct. Every other effect
    // loops, which mixes both kinds.
    for (int i = 0; i < 100; ++i) ids.insert(player().playEffect("sound/click.wav", i % 2 == 0));
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);

    // The set is ordered, so these are the two smallest ids, whatever order they were handed out
    // in.
    unsigned first = *ids.begin();
    unsigned second = *std::next(ids.begin());
    player().pauseEffect(first);
    EXPECT_TRUE(silent_->isEffectPaused(first));
    EXPECT_FALSE(silent_->isEffectPaused(second));
    player().resumeAllEffects();
    EXPECT_FALSE(silent_->isEffectPaused(first));
    player().stopEffect(first);
    EXPECT_FALSE(silent_->isEffectActive(first));
    // Half of the effects were started without looping and still count as active: in the silent
    // backend they last until something ends them. 100 started less 1 stopped leaves 99.
    EXPECT_EQ(silent_->activeEffectCount(), 99u);
    player().pauseAllEffects();
    EXPECT_TRUE(silent_->isEffectPaused(second));
    // Unloading a file also ends the effects playing from it, here all 99, paused or not.
    player().unloadEffect("sound/click.wav");
    EXPECT_EQ(silent_->activeEffectCount(), 0u);
    // The unload left nothing active, so one effect is started again to give stopAllEffects
    // something to stop.
    player().playEffect("sound/click.wav");
    player().stopAllEffects();
    EXPECT_EQ(silent_->activeEffectCount(), 0u);
}

TEST_F(AudioPlayerTest, AMissingFileIsLoggedOnceAndStillGetsAnId) {
    LogCapture log;
    unsigned a = player().playEffect("sound/missing.mp3");
    unsigned b = player().playEffect("sound/missing.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Two plays of the same missing file give one line. The ASSERT guards lines[0] below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("sound/missing.mp3"), std::string::npos);
    // A path that cannot be resolved reaches the backend as the game wrote it, without the asset
    // root in front.
    EXPECT_EQ(silent_->callsOf(AudioOperation::PlayEffect).back().path, "sound/missing.mp3");
}

TEST_F(AudioPlayerTest, ANewBackendGetsTheCurrentVolumes) {
    player().setBackgroundMusicVolume(0.4f);
    // Zero is a volume like any other: a muted game must stay muted when the backend changes.
    player().setEffectsVolume(0.0f);
    auto next = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* raw = next.get();
    player().setBackend(std::move(next));
    EXPECT_FLOAT_EQ(raw->musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(raw->effectsVolume(), 0.0f);
    // Keeps the fixture's pointer on the backend the player now uses.
    silent_ = raw;
}

// The real backend on SDL's dummy driver: loads, plays and stops without a sound card.
TEST(MixerAudioBackend, PlaysOnTheDummyDriverAndStaysQuietWithoutADevice) {
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before the mixer is built, because SDL picks its driver when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string path = (fs::temp_directory_path() / "belvora-mixer-test.wav").string();
    // Five seconds of sound, so the music does not run out by itself between the play and stop
    // checks.
    writeWav(path, 44100 * 5);
    {
        // The enclosing block ends the mixer's life before the file it plays from is removed.
        engine::MixerAudioBackend mixer;
        if (!mixer.isDeviceOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        // At this level the caller chooses the id, and the later calls address the effect by it.
        // Looping keeps it alive until stopEffect.
        mixer.playEffect(7, path, true);
        mixer.pauseEffect(7);
        mixer.resumeEffect(7);
        mixer.stopEffect(7);
        mixer.playMusic(path, false);
        EXPECT_TRUE(mixer.isMusicPlaying());
        mixer.pauseMusic();
        EXPECT_FALSE(mixer.isMusicPlaying());
        mixer.resumeMusic();
        EXPECT_TRUE(mixer.isMusicPlaying());
        mixer.stopMusic();
        EXPECT_FALSE(mixer.isMusicPlaying());
        mixer.unloadEffect(path);

        // Installed only now, so that log lines from the steps above are not counted.
        LogCapture log;
        mixer.playEffect(8, path + ".missing", false);
        // A new id with the same path: the single report goes by file, not by effect.
        mixer.playEffect(9, path + ".missing", false);
        EXPECT_EQ(log.lines.size(), 1u); // a file that cannot be loaded is reported once
    }
    fs::remove(path);
}

} // namespace

namespace {

// Used both to step the player and to turn a frame index back into seconds, so the two always
// agree.
constexpr float kFrame = 1.0f / 60.0f;

// Gain to decibels: 0.5 gives about -6. The floor of 1e-6 keeps the logarithm finite, so silence
// counts as -120 dB.
double decibels(float volume) { return 20.0 * std::log10(std::max(volume, 1e-6f)); }

// Runs the player's ducking for `seconds` and returns the music volume the backend was given on
// each frame.
std::vector<float> runFrames(SilentAudioBackend& backend, float seconds) {
    std::vector<float> volumes;
    for (float t = 0; t < seconds; t += kFrame) {
        AudioPlayer::instance().update(kFrame);
        // Read after the update, so entry i is the volume in force at the end of frame i.
        volumes.push_back(backend.musicVolume());
    }
    return volumes;
}

// Compares each frame with the one before it, starting from the volume in force before the first
// frame, and counts rises and falls alike. Going from 0.8 to 0.64 is a step of about 1.9 dB. An
// empty list gives 0.
double largestStepDb(float before, const std::vector<float>& volumes) {
    double largest = 0;
    for (float v : volumes) {
        largest = std::max(largest, std::fabs(decibels(v) - decibels(before)));
        before = v;
    }
    return largest;
}

} // namespace

// The music loops sit at -25 dBFS RMS, the voices at about -20: without ducking a voice stands
// only 5 dB above the music. Under a voice the backend's music gain drops by 8 to 10 dB, smoothly,
// and comes back smoothly once the line has ended.
TEST_F(AudioPlayerTest, MusicIsDuckedUnderAVoiceAndComesBackSmoothly) {
    // Assumed loudness levels: the test file is silent, so only the gain is measured and added to
    // these.
    constexpr double kMusicDbfs = -25.0, kVoiceDbfs = -20.0;
    player().playBackgroundMusic("sound/click.wav", true);
    player().setBackgroundMusicVolume(0.8f);
    const unsigned voice = player().playEffect("sound/click.wav", false);
    player().duckMusicUnder(voice);

    std::vector<float> down = runFrames(*silent_, 0.5f);
    // Measured against the volume asked for, which leaves only the ducking and not the 0.8 itself.
    const double dropDb = decibels(silent_->musicVolume()) - decibels(0.8f);
    std::printf("music under a voice: %.1f dBFS (ducked by %.1f dB), the voice %.0f dBFS\n", kMusicDbfs + dropDb,
                -dropDb, kVoiceDbfs);
    EXPECT_LE(dropDb, -8.0);
    EXPECT_GE(dropDb, -10.0);
    // The levels are 5 dB apart to begin with, so the least drop allowed above, 8 dB, already
    // gives 13.
    EXPECT_GE(kVoiceDbfs - (kMusicDbfs + dropDb), 12.0) << "the voice stands well clear of the music";
    EXPECT_LE(largestStepDb(0.8f, down), 2.0) << "no jump when a line starts";
    EXPECT_FLOAT_EQ(player().backgroundMusicVolume(), 0.8f) << "the volume asked for is kept";

    // While the line goes on the music stays down; a volume asked for meanwhile is ducked too.
    player().setBackgroundMusicVolume(0.5f);
    runFrames(*silent_, 1.0f);
    // The same drop in decibels at another volume shows that ducking multiplies the requested
    // volume rather than setting a fixed level.
    EXPECT_NEAR(decibels(silent_->musicVolume()) - decibels(0.5f), dropDb, 0.01);

    // The line ends: after a short hold the music rises back to full over about half a second.
    const float ducked = silent_->musicVolume();
    // The end of the voice is told to the backend, not to the player; the frames run next let the
    // music recover.
    silent_->finishEffect(voice);
    std::vector<float> up = runFrames(*silent_, 1.5f);
    EXPECT_FLOAT_EQ(silent_->musicVolume(), 0.5f);
    EXPECT_LE(largestStepDb(ducked, up), 0.5) << "the music comes back without a jump";
    // Index of the first frame at exactly the full volume; index 30 stands for 0.5 s. Were it
    // never reached, the index would be the frame count, and the check on the final volume above
    // covers that case.
    const auto firstFull = std::find(up.begin(), up.end(), 0.5f) - up.begin();
    EXPECT_GE(firstFull * kFrame, 0.5f) << "not snapped back";
    EXPECT_FALSE(player().isDucking());
}

TEST_F(AudioPlayerTest, DuckingHoldsForEveryVoiceAndEndsWhenEffectsStop) {
    player().playBackgroundMusic("sound/click.wav", true);
    const unsigned first = player().playEffect("sound/click.wav", false);
    const unsigned second = player().playEffect("sound/click.wav", false);
    player().duckMusicUnder(first);
    player().duckMusicUnder(second);
    // Long enough to reach the full drop: a further second below leaves the volume unchanged.
    runFrames(*silent_, 0.3f);
    const float down = silent_->musicVolume();
    silent_->finishEffect(first);
    runFrames(*silent_, 1.0f);
    EXPECT_FLOAT_EQ(silent_->musicVolume(), down) << "the second line still speaks";

    // A line starting while the music comes back turns it down again from where it is.
    silent_->finishEffect(second);
    // Chosen to land between the end of the hold and the return to full volume, as the two checks
    // below confirm. If the ducking times change, this one must change with them.
    runFrames(*silent_, 0.55f);
    const float rising = silent_->musicVolume();
    EXPECT_GT(rising, down);
    EXPECT_LT(rising, 1.0f);
    const unsigned third = player().playEffect("sound/click.wav", false);
    player().duckMusicUnder(third);
    std::vector<float> again = runFrames(*silent_, 0.3f);
    // Measured from the half-risen volume, so a snap to full or straight down to the ducked level
    // would show as a large step.
    EXPECT_LE(largestStepDb(rising, again), 2.0);
    EXPECT_FLOAT_EQ(silent_->musicVolume(), down);

    // Stopping every effect (a screen change) lets the music back up.
    player().stopAllEffects();
    runFrames(*silent_, 1.5f);
    EXPECT_FLOAT_EQ(silent_->musicVolume(), 1.0f);
    // A voice that never sounded (its file did not play) does not dip the music.
    player().duckMusicUnder(987654u);
    // The minimum over all frames is checked, so a dip of even one frame would fail.
    std::vector<float> none = runFrames(*silent_, 0.3f);
    EXPECT_FLOAT_EQ(*std::min_element(none.begin(), none.end()), 1.0f);
}
