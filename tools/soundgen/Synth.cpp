/*
 * Generates and processes mono sample buffers in memory, then measures them or writes them out as
 * WAV. The instruments add their samples on top of what the buffer already holds and lengthen it
 * when a note runs past the end, so notes can be layered in any order. Most of them are built from
 * two sources, an enveloped oscillator and filtered noise, while the pluck and pad run their own
 * loops. Noise comes from generators seeded by the caller, so equal arguments give equal samples.
 * The effects rework a whole buffer in place and therefore belong after the notes have been added.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest sample; negative times become 0, so a sound placed before the start begins
// at the start.
size_t toSample(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(seconds * kRate + 0.5); }

void ensureLength(Buffer& b, size_t n) {
  if (b.size() < n) b.resize(n, 0.0f);
}

// Exponential decay that reaches about -60 dB after `decay` seconds.
double decayGain(double t, double decay) { return decay <= 0 ? 1.0 : std::exp(-6.9 * t / decay); }

// Phase counts in cycles, not radians, and the floor wraps it into 0..1. The triangle starts at -1
// rather than 0, so callers need an attack to avoid a click.
double waveAt(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::sine: return std::sin(2 * kPi * p);
    case Wave::triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::softSquare: return std::tanh(3.0 * std::sin(2 * kPi * p)) * 0.8;
  }
  return 0;
}

}  // namespace

float Rng::uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Semitones are counted from C, and the octave adds 12 each with C4 at 60. "Bb3" gives 11 - 1 + (3
// + 1) * 12 = 58. A lower-case letter or a missing octave also returns -1.
int parseNote(const std::string& name) {
  if (name.empty() || name == "r") return -1;
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1;
  int note = base[letter - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') { ++note; ++i; }
  else if (i < name.size() && name[i] == 'b') { --note; ++i; }
  if (i >= name.size()) return -1;
  int octave = std::atoi(name.c_str() + i);
  return (octave + 1) * 12 + note;
}

// Changes the coefficients but keeps the filter's memory, so the cutoff can move in mid-sound. The
// clamp keeps tan() away from its pole at half the sample rate, and the floor on q prevents a
// division by zero.
void Svf::set(double cutoffHz, double q) {
  cutoffHz = std::clamp(cutoffHz, 10.0, kRate * 0.45);
  double g = std::tan(kPi * cutoffHz / kRate);
  k_ = 1.0 / std::max(q, 0.05);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Svf::process(float in) {
  double v3 = in - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Both memories are updated after v1 and v2 are known, because v2 still needs the old ic1_.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low_ = static_cast<float>(v2);
  band_ = static_cast<float>(v1);
  high_ = static_cast<float>(in - k_ * v1 - v2);
}

Buffer makeBuffer(double seconds) { return Buffer(toSample(seconds), 0.0f); }

void mixInto(Buffer& dst, const Buffer& src, double at, float gain) {
  size_t start = toSample(at);
  ensureLength(dst, start + src.size());
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

// Phase is accumulated sample by sample, so the wave stays continuous while the pitch glides or
// wavers. f0 and f1 must be above zero because the glide works on their ratio.
void addTone(Buffer& b, double at, double dur, double f0, double f1, float amp, Wave wave,
             double attack, double decay, double vibratoHz, double vibratoDepth) {
  size_t start = toSample(at), n = toSample(dur);
  ensureLength(b, start + n);
  double phase = 0, release = std::min(0.02, dur * 0.3);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Equal times give equal ratios: the kick's 120 to 48 Hz glide passes about 76 Hz halfway, not
    // 84.
    double f = f0 * std::pow(f1 / f0, t / dur);
    // Vibrato depth grows over the first quarter second, so the note starts at a steady pitch.
    if (vibratoHz > 0) f *= 1.0 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t) * std::min(1.0, t / 0.25);
    phase += f / kRate;
    double env = (attack > 0 && t < attack) ? t / attack : 1.0;
    env *= decayGain(t, decay);
    double left = dur - t;
    if (left < release) env *= left / release;
    b[start + i] += static_cast<float>(amp * env * waveAt(wave, phase));
  }
}

void addBell(Buffer& b, double at, double freq, float amp, double decay, float bright) {
  static const std::array<double, 5> ratio = {1.0, 2.0, 2.76, 5.40, 8.93};
  static const std::array<double, 5> level = {1.0, 0.35, 0.45, 0.25, 0.12};
  for (size_t p = 0; p < ratio.size(); ++p) {
    double f = freq * ratio[p];
    // Partials above 18522 Hz are left out so they don't fold back as false tones. With a 2200 Hz
    // bell the 8.93 partial (19646 Hz) goes and the 5.40 one stays.
    if (f > kRate * 0.42) continue;
    // Brightness leaves the fundamental alone; at the default 0.5 the upper partials get 0.8 of
    // their table level.
    double weight = p == 0 ? level[p] : level[p] * bright * 1.6;
    addTone(b, at, decay * 1.1, f, f, static_cast<float>(amp * weight), Wave::sine, 0.002,
            decay / (1.0 + p * 0.9));
  }
}

void addMusicBox(Buffer& b, double at, double freq, float amp, double decay) {
  addTone(b, at, decay * 1.1, freq, freq, amp, Wave::sine, 0.003, decay);
  addTone(b, at, decay * 0.6, freq * 2, freq * 2, amp * 0.22f, Wave::sine, 0.002, decay * 0.5);
  if (freq * 6.3 < kRate * 0.42)
    addTone(b, at, 0.08, freq * 6.3, freq * 6.3, amp * 0.12f, Wave::sine, 0.001, 0.06);
}

// A delay line one period long is filled with noise and read round and round. Each pass blends
// neighbouring samples and lowers the level, so the noise settles into a pitched, fading string.
void addPluck(Buffer& b, double at, double freq, float amp, double decay, float damp, uint32_t seed) {
  size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq + 0.5));
  size_t start = toSample(at), n = toSample(decay * 1.1);
  ensureLength(b, start + n);
  Rng rng(seed);
  std::vector<float> line(period);
  // Start from filtered noise so the attack is soft rather than buzzy.
  float prev = 0;
  for (auto& s : line) { prev = prev * 0.5f + rng.bipolar() * 0.5f; s = prev; }
  // A 440 Hz note with a 0.6 s decay makes 264 passes, so each one keeps about 0.974 of the level.
  double loss = std::pow(0.001, 1.0 / (decay * freq));  // per-period gain reaching -60 dB at `decay`
  // Damp 0 keeps 95% of the current sample; damp 1 averages it equally with the previous one,
  // which dulls the string fastest.
  float mixNew = 0.5f + 0.45f * (1.0f - damp);
  size_t idx = 0;
  float last = 0;
  for (size_t i = 0; i < n; ++i) {
    float cur = line[idx];
    float next = mixNew * cur + (1.0f - mixNew) * last;
    last = cur;
    line[idx] = static_cast<float>(next * loss);
    idx = (idx + 1) % period;
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.002);
    b[start + i] += static_cast<float>(amp * env * cur);
  }
}

void addPad(Buffer& b, double at, double dur, double freq, float amp, double cutoffHz) {
  size_t start = toSample(at), n = toSample(dur);
  ensureLength(b, start + n);
  const double detune[3] = {-0.006, 0.0, 0.0065};
  // Staggered starting phases keep the three voices from peaking together at the onset.
  double phase[3] = {0.0, 0.33, 0.71};
  Svf lp;
  lp.set(cutoffHz, 0.6);
  // Capped at 35% and 45% of the duration, attack and release never overlap, even in short notes.
  double attack = std::min(0.6, dur * 0.35), release = std::min(0.8, dur * 0.45);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (int k = 0; k < 3; ++k) {
      phase[k] += freq * (1.0 + detune[k]) / kRate;
      s += waveAt(Wave::triangle, phase[k]);
    }
    lp.process(static_cast<float>(s / 3.0));
    double env = std::min(1.0, t / attack) * std::min(1.0, (dur - t) / release);
    b[start + i] += static_cast<float>(amp * env * lp.low());
  }
}

void addNoise(Buffer& b, double at, double dur, double f0, double f1, double q, float amp,
              double attack, double release, uint32_t seed) {
  size_t start = toSample(at), n = toSample(dur);
  ensureLength(b, start + n);
  Rng rng(seed);
  Svf bp;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Retuning every 32 samples saves a pow and a tan per sample; index 0 is included, so the
    // filter is set before its first use.
    if (i % 32 == 0) bp.set(f0 * std::pow(f1 / f0, t / dur), q);
    bp.process(rng.bipolar());
    double env = 1.0;
    if (attack > 0 && t < attack) env = t / attack;
    if (release > 0 && dur - t < release) env *= (dur - t) / release;
    b[start + i] += static_cast<float>(amp * env * bp.band());
  }
}

void addTwinkle(Buffer& b, double at, double freq, float amp) {
  addTone(b, at, 0.35, freq, freq, amp, Wave::sine, 0.001, 0.3);
  addTone(b, at, 0.2, freq * 2.76, freq * 2.76, amp * 0.3f, Wave::sine, 0.001, 0.15);
}

void addKick(Buffer& b, double at, float amp) {
  addTone(b, at, 0.32, 120, 48, amp, Wave::sine, 0.002, 0.3);
}

void addShaker(Buffer& b, double at, float amp, uint32_t seed) {
  addNoise(b, at, 0.07, 7000, 9000, 0.7, amp, 0.008, 0.05, seed);
}

void addSnap(Buffer& b, double at, float amp, uint32_t seed) {
  addNoise(b, at, 0.09, 2200, 1800, 1.2, amp, 0.001, 0.08, seed);
  addTone(b, at, 0.05, 900, 500, amp * 0.3f, Wave::sine, 0.001, 0.04);
}

// Four parallel combs build the decaying echoes, and two all-pass stages in series then thicken
// them. The buffer grows by the room time and loses its near-silent end, so its final length
// depends on the sound; callers needing an exact length must set it afterwards, as foldLoop does.
void addReverb(Buffer& b, float wet, double roomSeconds) {
  static const int combLen[4] = {1557, 1617, 1491, 1422};
  static const int apLen[2] = {556, 441};
  size_t tail = toSample(roomSeconds);
  Buffer out(b.size() + tail, 0.0f);
  Buffer dry = b;
  dry.resize(out.size(), 0.0f);
  for (int c = 0; c < 4; ++c) {
    std::vector<float> line(combLen[c], 0.0f);
    // Feedback is set so that every comb falls by 60 dB in roomSeconds whatever its length: 1557
    // samples in a 1.6 s room give about 0.859 per pass.
    double fb = std::pow(0.001, combLen[c] / (roomSeconds * kRate));
    float damp = 0.3f, store = 0;
    size_t idx = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      float y = line[idx];
      // This low-pass inside the loop makes high frequencies die away sooner than low ones.
      store = y * (1 - damp) + store * damp;
      line[idx] = static_cast<float>(dry[i] + store * fb);
      idx = (idx + 1) % line.size();
      out[i] += y * 0.25f;
    }
  }
  for (int a = 0; a < 2; ++a) {
    std::vector<float> line(apLen[a], 0.0f);
    size_t idx = 0;
    for (auto& s : out) {
      float buf = line[idx];
      float y = -s + buf;
      line[idx] = s + buf * 0.5f;
      idx = (idx + 1) % line.size();
      s = y;
    }
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = dry[i] + out[i] * wet;
  b.swap(out);
  // Drop the silent end of the tail.
  while (!b.empty() && std::fabs(b.back()) < 1e-5f) b.pop_back();
}

void normalize(Buffer& b, double peakDb) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  // Leaves near-silence alone, which also avoids dividing by a zero peak.
  if (peak < 1e-9f) return;
  float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& s : b) s *= gain;
}

double activeRmsDb(const Buffer& b) {
  const size_t frame = kRate / 100;
  // The threshold is a power, hence the division by 10, so it compares directly with the frame's
  // mean square. A partial frame at the end is not measured.
  const double floor = std::pow(10.0, -45.0 / 10.0);
  double energy = 0;
  size_t samples = 0;
  for (size_t start = 0; start + frame <= b.size(); start += frame) {
    double e = 0;
    for (size_t i = start; i < start + frame; ++i) e += double(b[i]) * b[i];
    if (e / frame > floor) {
      energy += e;
      samples += frame;
    }
  }
  if (samples == 0) return -INFINITY;
  return 10.0 * std::log10(energy / samples);
}

double loudestWindowRmsDb(const Buffer& b) {
  // A buffer shorter than 100 ms is measured whole, and the window moves in steps of 220 samples.
  const size_t window = std::min(b.size(), static_cast<size_t>(kRate / 10)), hop = kRate / 200;
  if (window == 0) return -INFINITY;
  double loudest = 0;
  for (size_t start = 0; start + window <= b.size(); start += hop) {
    double e = 0;
    for (size_t i = start; i < start + window; ++i) e += double(b[i]) * b[i];
    loudest = std::max(loudest, e / window);
  }
  return loudest > 0 ? 10.0 * std::log10(loudest) : -INFINITY;
}

double peakDb(const Buffer& b) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  return peak > 0 ? 20.0 * std::log10(peak) : -INFINITY;
}

void applyGainDb(Buffer& b, double db) {
  float gain = static_cast<float>(std::pow(10.0, db / 20.0));
  for (float& s : b) s *= gain;
}

// Both fades reach exactly zero at the outermost sample. If they overlap in a short buffer, their
// gains multiply.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  size_t in = std::min(b.size(), toSample(inSeconds)), out = std::min(b.size(), toSample(outSeconds));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

void foldLoop(Buffer& b, size_t loopSamples) {
  ensureLength(b, loopSamples);
  // Reads lie past loopSamples and writes before it, so no sample is folded twice. A tail longer
  // than the loop wraps repeatedly: with a loop of 4, sample 9 lands on 1. loopSamples must not be
  // zero.
  for (size_t i = loopSamples; i < b.size(); ++i) b[i % loopSamples] += b[i];
  b.resize(loopSamples);
}

// Numbers are written in the machine's own byte order, and WAV expects little-endian, so this
// relies on a little-endian host.
bool writeWav(const std::string& path, const Buffer& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVE", 1, 4, f);
  std::fwrite("fmt ", 1, 4, f); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  std::fwrite("data", 1, 4, f); u32(bytes);
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
  size_t written = std::fwrite(pcm.data(), 2, pcm.size(), f);
  bool ok = written == pcm.size();
  // fclose comes first in the test so the file is closed even after a short write, and because
  // buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace soundgen
