// Small offline synthesiser: mono float buffers at 44.1 kHz, a few instruments and effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

/// Sample rate of every buffer.
constexpr int kRate = 44100;

/// Mono audio, samples in -1..1.
using Buffer = std::vector<float>;

/// Deterministic pseudo-random numbers (xorshift32), so every build writes the same sounds.
class Rng {
public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  /// Uniform in 0..1.
  float uniform();
  /// Uniform in -1..1.
  float bipolar() { return uniform() * 2.0f - 1.0f; }

private:
  uint32_t state_;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double note);

/// Parses a note name such as "C5", "F#4" or "Bb3" into a MIDI number; -1 for a rest ("r").
int parseNote(const std::string& name);

/// Zero-delay-feedback state-variable filter (stable at any cutoff below Nyquist).
class Svf {
public:
  /// Sets the cutoff in Hz and the resonance (0.5 gentle, 0.707 flat, higher rings).
  void set(double cutoffHz, double q);
  /// Filters one sample; the three outputs are kept until the next call.
  void process(float in);
  float low() const { return low_; }
  float band() const { return band_; }
  float high() const { return high_; }

private:
  double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.4;
  double ic1_ = 0, ic2_ = 0;
  float low_ = 0, band_ = 0, high_ = 0;
};

/// Makes a silent buffer of the given length.
Buffer makeBuffer(double seconds);

/// Adds `src` into `dst` from time `at` (seconds), scaled by `gain`; grows `dst` if needed.
void mixInto(Buffer& dst, const Buffer& src, double at, float gain = 1.0f);

/// Wave shapes of `addTone`.
enum class Wave { sine, triangle, softSquare };

/// A tone gliding exponentially from f0 to f1, with a linear attack and an exponential decay
/// (`decay` is the time to fall to about 1/1000; 0 holds the level) and a short release at the end.
void addTone(Buffer& b, double at, double dur, double f0, double f1, float amp, Wave wave,
             double attack, double decay, double vibratoHz = 0, double vibratoDepth = 0);

/// A struck chime: inharmonic partials, higher ones dying faster. `bright` 0..1 weights them.
void addBell(Buffer& b, double at, double freq, float amp, double decay, float bright = 0.5f);

/// A music-box tine: a pure tone with a faint octave and a short metallic attack.
void addMusicBox(Buffer& b, double at, double freq, float amp, double decay);

/// A plucked string (Karplus-Strong); `damp` 0..1 darkens it.
void addPluck(Buffer& b, double at, double freq, float amp, double decay, float damp, uint32_t seed);

/// A soft pad note: three detuned triangles through a gentle low-pass, slow attack and release.
void addPad(Buffer& b, double at, double dur, double freq, float amp, double cutoffHz = 1800);

/// Filtered noise: a band-pass sweeping from f0 to f1 with the envelope attack/hold/release.
void addNoise(Buffer& b, double at, double dur, double f0, double f1, double q, float amp,
              double attack, double release, uint32_t seed);

/// A high, tiny twinkle: a short bell high in the range, used for sparkles.
void addTwinkle(Buffer& b, double at, double freq, float amp);

/// A soft round kick drum.
void addKick(Buffer& b, double at, float amp);

/// A shaker hit (short high noise).
void addShaker(Buffer& b, double at, float amp, uint32_t seed);

/// A soft finger snap.
void addSnap(Buffer& b, double at, float amp, uint32_t seed);

/// Adds a room reverb (parallel combs and all-passes) with the given wet level.
void addReverb(Buffer& b, float wet, double roomSeconds = 1.2);

/// Scales the buffer so its peak is at `peakDb` dBFS (no change for silence).
void normalize(Buffer& b, double peakDb);

/// Loudness of the audible part: the RMS, in dBFS, of the 10 ms frames louder than -45 dBFS
/// (so a short chime and a long hum of equal loudness measure alike). -inf for silence.
double activeRmsDb(const Buffer& b);

/// Loudness of a short sound: the RMS, in dBFS, of its loudest 100 ms. -inf for silence.
double loudestWindowRmsDb(const Buffer& b);

/// Peak level in dBFS (-inf for silence).
double peakDb(const Buffer& b);

/// Multiplies every sample by `db` decibels.
void applyGainDb(Buffer& b, double db);

/// Fades the first and last samples in and out to avoid clicks.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);

/// Folds everything after `loopSamples` back onto the start, so the buffer loops seamlessly,
/// and cuts it to `loopSamples`.
void foldLoop(Buffer& b, size_t loopSamples);

/// Writes 16-bit mono PCM WAV; false on an I/O error.
bool writeWav(const std::string& path, const Buffer& b);

}  // namespace soundgen
