// How the generated sounds play: every voice, effect and music loop decoded as the game's player
// decodes it (mpg123, gapless), then measured: length, silence, clipping, loudness by group, clicks
// at the edges, and the seam where a loop joins its start.
#include <gtest/gtest.h>

#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"

namespace {

namespace fs = std::filesystem;

// The unnamed namespace keeps this constant apart from the one of the same name in the other asset
// test.
const fs::path kAssets = BELVORA_ASSET_DIR;

struct Decoded {
  long rate = 0;
  std::vector<float> samples;  // mono (the first channel of anything wider)
  // Without a rate the length is 0, which avoids a division by zero.
  double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

std::optional<Decoded> decode(const fs::path& path) {
  // The library is initialised once, on the first call, and the outcome is kept for later calls.
  static const bool initialised = mpg123_init() == MPG123_OK;
  if (!initialised) return std::nullopt;
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return std::nullopt;
  // Gapless decoding cuts the encoder's delay and padding, so lengths and loop seams are measured
  // on the authored samples. It has to be set before the file is opened.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  // Clears the accepted output formats so that only the float formats added next remain; the read
  // loop relies on this when it treats the buffer as floats.
  mpg123_format_none(h);
  for (long rate : {22050L, 32000L, 44100L, 48000L})
    mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  Decoded out;
  int channels = 0, encoding = 0;
  // Reading the format here fills in the rate and the channel count before the first samples
  // arrive. Each way out from here on has to delete the handle.
  if (mpg123_open(h, path.c_str()) != MPG123_OK || mpg123_getformat(h, &out.rate, &channels, &encoding) != MPG123_OK) {
    mpg123_delete(h);
    return std::nullopt;
  }
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(h, buffer.data(), buffer.size(), &done);
    const float* f = reinterpret_cast<const float*>(buffer.data());
    // Samples are copied before the result is examined, because the last read can deliver data
    // together with its end status. In stereo the step is 2, so indexes 0, 2, 4 are taken, and an
    // incomplete group at the end is left out.
    for (size_t i = 0; i + channels <= done / sizeof(float); i += channels) out.samples.push_back(f[i]);
    if (r == MPG123_DONE) break;
    // A format notice is not an error and reading goes on; any other status rejects the file, even
    // if part of it was decoded.
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      mpg123_delete(h);
      return std::nullopt;
    }
  }
  mpg123_delete(h);
  return out;
}

double peak(const Decoded& d) {
  // 1.0 is full scale; a sound without samples gives 0.
  float p = 0;
  for (float s : d.samples) p = std::max(p, std::fabs(s));
  return p;
}

// RMS (dBFS) of the 10 ms frames louder than -45 dBFS: the loudness of what is heard.
double activeRmsDb(const Decoded& d) {
  // 441 samples at 44100 Hz. The loop tests for 0, which would otherwise never advance, and leaves
  // out an incomplete last frame.
  const size_t frame = static_cast<size_t>(d.rate / 100);
  double energy = 0;
  size_t n = 0;
  for (size_t start = 0; frame && start + frame <= d.samples.size(); start += frame) {
    double e = 0;
    for (size_t i = start; i < start + frame; ++i) e += double(d.samples[i]) * d.samples[i];
    // The tiny addend keeps the logarithm finite for pure silence, which comes out at -300 dB and
    // is skipped.
    if (10 * std::log10(e / frame + 1e-30) > -45) {
      // Energies are summed and turned into decibels once at the end, so pauses between words do
      // not lower the result.
      energy += e;
      n += frame;
    }
  }
  return n ? 10 * std::log10(energy / n) : -INFINITY;
}

// RMS (dBFS) of the loudest 100 ms: the loudness of a short sound, and of a voice's loudest word.
double loudestWindowDb(const Decoded& d) {
  // A sound shorter than 100 ms is measured as a whole.
  const size_t window = std::min(d.samples.size(), static_cast<size_t>(d.rate / 10));
  // Windows start every 5 ms and overlap, so a short peak is not split between two of them.
  const size_t hop = static_cast<size_t>(d.rate / 200);
  double loudest = 0;
  for (size_t start = 0; window && start + window <= d.samples.size(); start += hop) {
    double e = 0;
    for (size_t i = start; i < start + window; ++i) e += double(d.samples[i]) * d.samples[i];
    loudest = std::max(loudest, e / window);
  }
  return loudest > 0 ? 10 * std::log10(loudest) : -INFINITY;
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so 1, 2,
// 3, 4 gives 3; an empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<fs::path> voiceFiles() {
  std::vector<fs::path> files;
  // Both languages for each number, 88 files in all.
  for (int n = 1; n <= 44; ++n)
    for (const fs::path& dir : {kAssets / "sound", kAssets / "zh-cn" / "sound"})
      files.push_back(dir / (std::to_string(n) + ".mp3"));
  return files;
}

const char* const kMusic[] = {"BGM_homePage", "BGM_mainPage", "BGM_makeup"};
// Kept apart from the one-shot effects: a loop is checked at its seam, not for starting and ending
// near zero.
const char* const kLoopingEffects[] = {"Common_spray"};
const char* const kEffects[] = {
    "launch", "button", "Common_button02", "Common_button4", "camera", "close", "popup",
    "Common_choose_01", "Common_choose_02", "foundation", "dyeHairFinished", "Effect_unlock", "whoosh",
    "sfx_touch", "touchRight", "Common_sfx01", "Common_unlock", "foundation_1", "toolBtnLeap", "Main_011",
    "Main_012", "Setphoto_003", "Setphoto_004", "Setphoto_005", "Freemode_004", "Copymode02_001",
    "Copymode02_002", "Copymode02_022", "Copymode02_024"};

fs::path soundFile(const std::string& name) { return kAssets / "sound" / (name + ".mp3"); }

// Loudness of each group, measured once for all tests.
struct GroupLevels {
  // Voices are keyed by full path because both languages use the same file names; effects and
  // music are keyed by bare name.
  std::map<std::string, double> voice, voiceLoudest, effect, music;
};

const GroupLevels& levels() {
  // Runs on the first call only, since decoding the whole set for each test would be slow. Files
  // that fail to decode are left out here, so the tests must check decoding themselves.
  static const GroupLevels g = [] {
    GroupLevels out;
    for (const fs::path& p : voiceFiles())
      if (auto d = decode(p)) {
        out.voice[p.string()] = activeRmsDb(*d);
        out.voiceLoudest[p.string()] = loudestWindowDb(*d);
      }
    for (const char* name : kEffects)
      if (auto d = decode(soundFile(name))) out.effect[name] = loudestWindowDb(*d);
    for (const char* name : kLoopingEffects)
      if (auto d = decode(soundFile(name))) out.effect[name] = loudestWindowDb(*d);
    for (const char* name : kMusic)
      if (auto d = decode(soundFile(name))) out.music[name] = activeRmsDb(*d);
    return out;
  }();
  return g;
}

std::vector<double> values(const std::map<std::string, double>& m) {
  std::vector<double> v;
  for (const auto& [k, x] : m) v.push_back(x);
  return v;
}

TEST(SoundLevels, EveryVoiceIsAClearLineOfSpeechAtTheVoicesLoudness) {
  // The median keeps a few stray voices from shifting the level that the others are compared with.
  const double groupLevel = median(values(levels().voice));
  for (const fs::path& p : voiceFiles()) {
    SCOPED_TRACE(p.string());
    std::optional<Decoded> d = decode(p);
    ASSERT_TRUE(d.has_value()) << "does not decode";
    EXPECT_GT(d->seconds(), 0.4);
    EXPECT_LT(d->seconds(), 12.0);
    EXPECT_LT(peak(*d), 0.97) << "clips";
    double level = activeRmsDb(*d);
    EXPECT_GT(level, -30.0) << "too quiet to hear";
    // Both languages share one reference, so switching language does not change the loudness by
    // much.
    EXPECT_NEAR(level, groupLevel, 2.0) << "louder or softer than the other voices";
  }
}

TEST(SoundLevels, EffectsStartAndEndAtRestDoNotClipAndShareOneLoudness) {
  const double groupLevel = median(values(levels().effect));
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    std::optional<Decoded> d = decode(soundFile(name));
    ASSERT_TRUE(d.has_value()) << "does not decode";
    EXPECT_GT(d->seconds(), 0.05);
    EXPECT_LT(d->seconds(), 8.0);
    EXPECT_LT(peak(*d), 0.97) << "clips";
    // Effects are judged by their loudest 100 ms, as a long fading tail would pull down an average
    // over the whole sound.
    EXPECT_NEAR(loudestWindowDb(*d), groupLevel, 2.0) << "louder or softer than the other effects";
    // A sound that starts or stops on a non-zero sample clicks.
    EXPECT_LT(std::fabs(d->samples.front()), 0.03);
    EXPECT_LT(std::fabs(d->samples.back()), 0.03);
  }
}

TEST(SoundLevels, NoSoundDrownsAVoice) {
  const double voice = median(values(levels().voice));
  const double voiceLoudest = median(values(levels().voiceLoudest));
  const double effect = median(values(levels().effect));
  // levels() drops files that fail to decode, so without this a broken music loop would go
  // unnoticed below.
  ASSERT_EQ(levels().music.size(), std::size(kMusic));
  // Loudest window is compared with loudest window. If the voices reach -14 dB, the effects must
  // lie between -20 and -13.5 dB.
  EXPECT_LE(effect, voiceLoudest + 0.5) << "effects are louder than the voices";
  EXPECT_GE(effect, voiceLoudest - 6.0) << "effects are lost under the voices";
  for (const auto& [name, level] : levels().music) {
    SCOPED_TRACE(name);
    // Music and voices are both measured over their active frames, so the two numbers are
    // comparable.
    EXPECT_LE(level, voice - 4.0) << "the music covers the voices";
    EXPECT_NEAR(level, median(values(levels().music)), 1.5) << "one music loop is louder than the others";
  }
}

// Seconds from the first to the last 10 ms frame within 35 dB of the loudest.
double soundingSeconds(const Decoded& d) {
  const size_t frame = static_cast<size_t>(d.rate / 100);
  std::vector<double> energy;
  for (size_t start = 0; frame && start + frame <= d.samples.size(); start += frame) {
    double e = 0;
    for (size_t i = start; i < start + frame; ++i) e += double(d.samples[i]) * d.samples[i];
    energy.push_back(e);
  }
  if (energy.empty()) return 0;
  const double floor = *std::max_element(energy.begin(), energy.end()) * std::pow(10.0, -3.5);
  size_t first = 0, last = energy.size() - 1;
  while (first < last && energy[first] < floor) ++first;
  while (last > first && energy[last] < floor) --last;
  return double(last - first + 1) / 100.0;
}

// The Chinese line of each voice (voices.tsv: number, English, Chinese), as its syllable count:
// one Han character each.
std::map<int, int> chineseSyllables() {
  std::map<int, int> out;
  std::ifstream in(std::string(BELVORA_SOURCE_DIR) + "/tools/soundgen/voices.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    int count = 0;
    for (size_t i = tab + 1; i + 2 < line.size(); ++i) {
      const unsigned char c = line[i];
      if (c < 0xE0 || c >= 0xF0) continue;
      const unsigned cp = ((c & 0x0Fu) << 12) | ((line[i + 1] & 0x3Fu) << 6) | (line[i + 2] & 0x3Fu);
      if (cp >= 0x3400 && cp <= 0x9FFF) ++count;
      i += 2;
    }
    out[std::atoi(line.c_str())] = count;
  }
  return out;
}

// Child-directed Mandarin runs near four syllables a second. (The voice once read its
// dictionary's pinyin as English, "ni three hao three", at about 2.4 of the line's syllables.)
TEST(SoundLevels, ChineseVoicesSpeakAtAChildsPace) {
  double syllables = 0, seconds = 0;
  for (const auto& [number, count] : chineseSyllables()) {
    SCOPED_TRACE(number);
    std::optional<Decoded> d = decode(kAssets / "zh-cn" / "sound" / (std::to_string(number) + ".mp3"));
    ASSERT_TRUE(d.has_value());
    const double sounding = soundingSeconds(*d);
    ASSERT_GT(sounding, 0.0);
    EXPECT_GT(count / sounding, 2.4);
    EXPECT_LT(count / sounding, 6.0);
    syllables += count;
    seconds += sounding;
  }
  ASSERT_GT(seconds, 0.0);
  std::printf("Chinese voices: %.2f syllables a second\n", syllables / seconds);
  EXPECT_GT(syllables / seconds, 3.4);
  EXPECT_LT(syllables / seconds, 4.6);
}

// Under a voice the player ducks the music (measured through its gains on a silent backend): the
// loops then sit about 14 dB under the voices, clear enough for a child to follow every word, and
// still there.
TEST(SoundLevels, UnderAVoiceTheDuckedMusicSitsWellBelowIt) {
  engine::AudioPlayer& player = engine::AudioPlayer::instance();
  auto backend = std::make_unique<engine::SilentAudioBackend>();
  engine::SilentAudioBackend* silent = backend.get();
  player.setBackend(std::move(backend));
  player.setBackgroundMusicVolume(1.0f);
  player.playBackgroundMusic(soundFile("BGM_makeup").string(), true);
  player.duckMusicUnder(player.playEffect(voiceFiles().front().string(), false));
  for (int frame = 0; frame < 30; ++frame) player.update(1.0f / 60.0f);
  const double gainDb = 20 * std::log10(silent->musicVolume());
  player.setBackend(nullptr);

  const double voice = median(values(levels().voice));
  for (const auto& [name, level] : levels().music) {
    SCOPED_TRACE(name);
    const double ducked = level + gainDb;
    std::printf("%s: %.1f dBFS, under a voice (%.1f dBFS) %.1f dBFS\n", name.c_str(), level, voice, ducked);
    EXPECT_GE(voice - ducked, 12.0) << "the music covers the voice";
    EXPECT_LE(voice - ducked, 18.0) << "the music vanishes under the voice";
  }
}

// The frame right after the MP3 header: a LAME "Info"/"Xing" tag carries the encoder's delay and
// padding, which a gapless decoder cuts so the decoded loop has exactly its authored length.
bool hasGaplessTag(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the string to the bytes actually read, so a short or missing file is not searched in its
  // zero filling.
  head.resize(static_cast<size_t>(in.gcount()));
  size_t tag = head.find("Info");
  if (tag == std::string::npos) tag = head.find("Xing");
  // The LAME mark has to follow the tag; a tag without it does not count.
  return tag != std::string::npos && head.find("LAME", tag) != std::string::npos;
}

TEST(SoundLevels, EveryLoopJoinsItsStartWithoutAGapOrAClick) {
  std::vector<std::string> loops(std::begin(kMusic), std::end(kMusic));
  loops.insert(loops.end(), std::begin(kLoopingEffects), std::end(kLoopingEffects));
  for (const std::string& name : loops) {
    SCOPED_TRACE(name);
    fs::path p = soundFile(name);
    EXPECT_TRUE(hasGaplessTag(p)) << "no encoder delay/padding tag: decoders would add silence";
    std::optional<Decoded> d = decode(p);
    ASSERT_TRUE(d.has_value());
    // Ensures that the first and last samples and the list of steps exist before they are used.
    ASSERT_GT(d->samples.size(), 4410u);
    const std::vector<float>& s = d->samples;
    // The step from the last sample back to the first must look like any step inside the loop.
    std::vector<double> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step size that about one step in a thousand exceeds: of 100000 sorted steps, entry
    // 99900. Taking the maximum would let one click inside the loop excuse another at the seam.
    double typical = steps[static_cast<size_t>(steps.size() * 0.999)];
    EXPECT_LE(std::fabs(s.front() - s.back()), typical) << "a click or gap at the loop point";
    // No run of silence at either end (a gap the encoder left).
    auto quietRun = [](auto begin, auto end) {
      // Works on any iterator pair, so reverse iterators measure the end of the sound with the
      // same code.
      size_t n = 0;
      for (auto it = begin; it != end && std::fabs(*it) < 1e-4f; ++it) ++n;
      return n;
    };
    // Less than one millisecond: at 44100 Hz the limit is 44, so 43 quiet samples still pass.
    EXPECT_LT(quietRun(s.begin(), s.end()), static_cast<size_t>(d->rate / 1000)) << "silence at the start";
    EXPECT_LT(quietRun(s.rbegin(), s.rend()), static_cast<size_t>(d->rate / 1000)) << "silence at the end";
  }
}

}  // namespace
