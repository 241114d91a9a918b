// Sound effects: short, soft and bright, all in C major so that they sit well over the music.
#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

double hz(const char* note) { return midiToHz(parseNote(note)); }

// Finishes a one-shot effect: room, level and click-free edges.
Buffer finish(Buffer b, float reverb, double peakDb = -1.5) {
  if (reverb > 0) addReverb(b, reverb, 0.9);
  normalize(b, peakDb);
  // Cut the inaudible end of the room tail (below -54 dB).
  size_t end = b.size();
  while (end > 0 && std::fabs(b[end - 1]) < 0.002f) --end;
  b.resize(std::min(b.size(), end + kRate / 50));
  fadeEdges(b, 0.002, 0.03);
  return b;
}

// A cloud of random high twinkles between t0 and t1, rising in pitch when `rising`.
void sparkleCloud(Buffer& b, double t0, double t1, int count, float amp, uint32_t seed, bool rising) {
  static const char* scale[] = {"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7"};
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double u = (i + rng.uniform() * 0.8) / count;
    int idx = rising ? static_cast<int>(u * 8.99) : static_cast<int>(rng.uniform() * 8.99);
    addTwinkle(b, t0 + u * (t1 - t0), hz(scale[idx]), amp * (0.6f + 0.4f * rng.uniform()));
  }
}

// Soft tap used by most buttons.
Buffer button() {
  Buffer b = makeBuffer(0.15);
  addTone(b, 0.0, 0.12, 880, 620, 0.7f, Wave::sine, 0.001, 0.09);
  addTone(b, 0.0, 0.05, 1760, 1500, 0.2f, Wave::sine, 0.001, 0.03);
  return finish(b, 0.08f, -3.0);
}

// Bright "bloop-ding" for entering a screen or choosing a level.
Buffer buttonEnter() {
  Buffer b = makeBuffer(0.5);
  addTone(b, 0.0, 0.12, 420, 900, 0.6f, Wave::sine, 0.002, 0.12);
  addBell(b, 0.07, hz("G5"), 0.45f, 0.45, 0.4f);
  addBell(b, 0.07, hz("C6"), 0.25f, 0.4, 0.3f);
  return finish(b, 0.15f);
}

// Attention sound: a little rising harp flourish and a twinkle.
Buffer attention() {
  Buffer b = makeBuffer(1.0);
  const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
  for (int i = 0; i < 5; ++i) addPluck(b, i * 0.055, hz(notes[i]), 0.5f, 0.7, 0.3f, 11 + i);
  addBell(b, 0.3, hz("G6"), 0.35f, 0.6, 0.6f);
  sparkleCloud(b, 0.3, 0.7, 5, 0.12f, 7, true);
  return finish(b, 0.25f);
}

// Camera shutter: two crisp clicks around a short slide of air.
Buffer camera() {
  Buffer b = makeBuffer(0.45);
  addNoise(b, 0.0, 0.03, 3000, 2500, 1.5, 0.9f, 0.0005, 0.025, 21);
  addTone(b, 0.0, 0.03, 1800, 900, 0.3f, Wave::sine, 0.0005, 0.02);
  addNoise(b, 0.03, 0.11, 5000, 2500, 0.6, 0.25f, 0.01, 0.06, 22);
  addNoise(b, 0.15, 0.035, 2600, 2200, 1.5, 0.8f, 0.0005, 0.03, 23);
  addTone(b, 0.15, 0.04, 1400, 700, 0.3f, Wave::sine, 0.0005, 0.03);
  addBell(b, 0.2, hz("E6"), 0.12f, 0.3, 0.3f);
  return finish(b, 0.1f);
}

// Closing a pop-up: a gentle falling pair of notes.
Buffer closeSound() {
  Buffer b = makeBuffer(0.45);
  addTone(b, 0.0, 0.14, 900, 640, 0.55f, Wave::sine, 0.002, 0.12);
  addTone(b, 0.09, 0.22, 600, 380, 0.5f, Wave::sine, 0.002, 0.2);
  return finish(b, 0.15f, -2.5);
}

// Opening a pop-up: a rising bubble.
Buffer popup() {
  Buffer b = makeBuffer(0.4);
  addTone(b, 0.0, 0.18, 300, 1050, 0.6f, Wave::sine, 0.004, 0.17);
  addTone(b, 0.1, 0.2, hz("C6"), hz("C6"), 0.25f, Wave::sine, 0.002, 0.18);
  return finish(b, 0.15f, -2.0);
}

// Choosing in a table: a soft two-note pluck.
Buffer chooseA() {
  Buffer b = makeBuffer(0.6);
  addPluck(b, 0.0, hz("E5"), 0.5f, 0.45, 0.4f, 31);
  addPluck(b, 0.07, hz("A5"), 0.5f, 0.5, 0.4f, 32);
  return finish(b, 0.2f, -2.0);
}

// A table sliding in: a quick glassy chime.
Buffer chooseB() {
  Buffer b = makeBuffer(0.6);
  addBell(b, 0.0, hz("G5"), 0.4f, 0.45, 0.35f);
  addBell(b, 0.05, hz("D6"), 0.3f, 0.4, 0.3f);
  addNoise(b, 0.0, 0.15, 2500, 6000, 0.8, 0.08f, 0.03, 0.1, 33);
  return finish(b, 0.2f, -2.5);
}

// Brushing make-up on: a soft swish that rises and falls (cut after one second by the game).
Buffer foundation() {
  Buffer b = makeBuffer(1.0);
  addNoise(b, 0.0, 0.45, 1400, 3200, 0.9, 0.6f, 0.12, 0.2, 41);
  addNoise(b, 0.42, 0.5, 3000, 1500, 0.9, 0.55f, 0.12, 0.3, 42);
  sparkleCloud(b, 0.1, 0.8, 3, 0.06f, 43, false);
  return finish(b, 0.1f, -4.0);
}

// Picking up the sponge: a soft puff.
Buffer foundationPick() {
  Buffer b = makeBuffer(0.4);
  addNoise(b, 0.0, 0.25, 900, 500, 0.7, 0.7f, 0.02, 0.2, 45);
  addTone(b, 0.0, 0.2, 260, 180, 0.35f, Wave::sine, 0.01, 0.18);
  return finish(b, 0.1f, -3.0);
}

// The new hair colour appears: a magical upward glissando with shimmer.
Buffer dyeFinished() {
  Buffer b = makeBuffer(1.8);
  const char* notes[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "C7"};
  for (int i = 0; i < 10; ++i) addBell(b, i * 0.06, hz(notes[i]), 0.3f, 0.8, 0.5f);
  addTone(b, 0.6, 1.0, hz("C6"), hz("C6"), 0.15f, Wave::sine, 0.05, 0.9, 5.0, 0.004);
  sparkleCloud(b, 0.3, 1.2, 10, 0.12f, 51, false);
  return finish(b, 0.35f);
}

// Hair spray: a steady, airy hiss that loops without a seam.
Buffer spray() {
  const double loop = 2.0;
  Buffer b = makeBuffer(loop + 0.3);
  Rng rng(61);
  Svf hp, lp;
  hp.set(2600, 0.6);
  lp.set(9000, 0.6);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    float n = rng.bipolar();
    hp.process(n);
    lp.process(hp.high());
    double flutter = 0.85 + 0.15 * std::sin(2 * 3.14159265358979 * 3.0 * t);  // 6 whole cycles per loop
    b[i] = static_cast<float>(lp.low() * flutter);
  }
  // Cross-fade the extra end into the start so the noise joins seamlessly.
  size_t n = static_cast<size_t>(loop * kRate), x = b.size() - n;
  for (size_t i = 0; i < x; ++i) {
    float w = static_cast<float>(i) / x;
    b[i] = b[i] * w + b[n + i] * (1 - w);
  }
  b.resize(n);
  normalize(b, -6.0);
  return b;
}

// Tapping a locked level: a friendly low "bonk-bonk".
Buffer locked() {
  Buffer b = makeBuffer(0.5);
  addTone(b, 0.0, 0.16, 330, 300, 0.55f, Wave::triangle, 0.003, 0.14);
  addTone(b, 0.14, 0.22, 262, 240, 0.55f, Wave::triangle, 0.003, 0.2);
  return finish(b, 0.12f, -3.0);
}

// Page glide: a short swept whoosh.
Buffer whoosh() {
  Buffer b = makeBuffer(0.5);
  addNoise(b, 0.0, 0.42, 500, 3500, 1.2, 0.8f, 0.15, 0.25, 71);
  return finish(b, 0.1f, -3.0);
}

// Touching a tool: a tiny wooden tick.
Buffer touch() {
  Buffer b = makeBuffer(0.12);
  addTone(b, 0.0, 0.06, 1300, 1100, 0.6f, Wave::sine, 0.0005, 0.05);
  addNoise(b, 0.0, 0.02, 3000, 3000, 1.0, 0.3f, 0.0005, 0.015, 81);
  return finish(b, 0.05f, -4.0);
}

// Starting to brush from the table: a happy ding.
Buffer touchRight() {
  Buffer b = makeBuffer(0.6);
  addBell(b, 0.0, hz("E6"), 0.45f, 0.5, 0.4f);
  addBell(b, 0.06, hz("A6"), 0.3f, 0.45, 0.3f);
  return finish(b, 0.2f, -2.0);
}

// The photo wall opens: a sparkling swirl.
Buffer photoOpen() {
  Buffer b = makeBuffer(1.4);
  addNoise(b, 0.0, 0.8, 800, 5000, 1.0, 0.25f, 0.3, 0.4, 91);
  sparkleCloud(b, 0.05, 0.9, 14, 0.25f, 92, true);
  addBell(b, 0.7, hz("C6"), 0.3f, 0.6, 0.4f);
  return finish(b, 0.3f);
}

// A level opens: a bright rising chime with a little latch click.
Buffer unlock() {
  Buffer b = makeBuffer(1.3);
  addTone(b, 0.0, 0.03, 2200, 1800, 0.4f, Wave::sine, 0.0005, 0.025);
  addBell(b, 0.05, hz("C6"), 0.4f, 0.7, 0.5f);
  addBell(b, 0.15, hz("E6"), 0.4f, 0.7, 0.5f);
  addBell(b, 0.25, hz("G6"), 0.45f, 0.9, 0.5f);
  sparkleCloud(b, 0.3, 0.9, 7, 0.15f, 101, true);
  return finish(b, 0.3f);
}

// The tool bar's button lands: a soft spring "boing".
Buffer leap() {
  Buffer b = makeBuffer(0.5);
  addTone(b, 0.0, 0.42, 220, 520, 0.6f, Wave::sine, 0.005, 0.38, 14.0, 0.06);
  return finish(b, 0.1f, -3.0);
}

// Guide sparkle and photo change: a light twinkling run.
Buffer twinkleRun() {
  Buffer b = makeBuffer(1.0);
  const char* notes[] = {"G6", "E6", "C7", "G6", "E7"};
  for (int i = 0; i < 5; ++i) addTwinkle(b, i * 0.08, hz(notes[i]), 0.35f);
  addNoise(b, 0.0, 0.5, 4000, 8000, 0.8, 0.06f, 0.05, 0.3, 111);
  return finish(b, 0.35f);
}

// Magic wand: a swish into a glassy "bling".
Buffer wand() {
  Buffer b = makeBuffer(0.9);
  addNoise(b, 0.0, 0.25, 1200, 6000, 1.0, 0.3f, 0.1, 0.1, 121);
  addBell(b, 0.18, hz("A6"), 0.4f, 0.6, 0.6f);
  addBell(b, 0.18, hz("E6"), 0.3f, 0.6, 0.4f);
  return finish(b, 0.3f);
}

// Picking up a photo: a light upward pluck.
Buffer photoPick() {
  Buffer b = makeBuffer(0.3);
  addTone(b, 0.0, 0.12, 500, 800, 0.5f, Wave::sine, 0.002, 0.11);
  addPluck(b, 0.02, hz("G5"), 0.3f, 0.25, 0.4f, 131);
  return finish(b, 0.1f, -3.0);
}

// A photo sliding back: a soft downward slide.
Buffer photoBack() {
  Buffer b = makeBuffer(0.5);
  addTone(b, 0.0, 0.35, 900, 420, 0.5f, Wave::sine, 0.01, 0.33, 6.0, 0.01);
  addNoise(b, 0.0, 0.3, 2500, 900, 0.9, 0.1f, 0.05, 0.15, 141);
  return finish(b, 0.15f, -3.0);
}

// A photo drops into its frame: ding-ding and sparkles.
Buffer photoDrop() {
  Buffer b = makeBuffer(1.0);
  addTone(b, 0.0, 0.06, 180, 120, 0.4f, Wave::sine, 0.001, 0.05);
  addBell(b, 0.03, hz("G5"), 0.4f, 0.6, 0.4f);
  addBell(b, 0.13, hz("C6"), 0.45f, 0.7, 0.4f);
  sparkleCloud(b, 0.15, 0.6, 6, 0.14f, 151, false);
  return finish(b, 0.3f);
}

// The look is done: a "ta-da" with harp run and bell chord.
Buffer tada() {
  Buffer b = makeBuffer(2.4);
  const char* run[] = {"G4", "C5", "E5", "G5", "C6", "E6", "G6"};
  for (int i = 0; i < 7; ++i) addPluck(b, i * 0.045, hz(run[i]), 0.4f, 0.8, 0.3f, 161 + i);
  const char* chord[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) {
    addBell(b, 0.36, hz(chord[i]), 0.3f, 1.6, 0.45f);
    addPad(b, 0.36, 1.8, hz(chord[i]), 0.12f, 2400);
  }
  sparkleCloud(b, 0.4, 1.6, 14, 0.14f, 171, false);
  return finish(b, 0.35f);
}

// The target panel grows: a rising whoosh with sparkle.
Buffer panelGrow() {
  Buffer b = makeBuffer(0.8);
  addNoise(b, 0.0, 0.5, 400, 4000, 1.1, 0.5f, 0.3, 0.15, 181);
  addTone(b, 0.0, 0.5, 300, 900, 0.2f, Wave::sine, 0.2, 0, 0, 0);
  sparkleCloud(b, 0.3, 0.6, 4, 0.15f, 182, true);
  return finish(b, 0.2f, -2.5);
}

// The target panel shrinks: a falling whoosh.
Buffer panelShrink() {
  Buffer b = makeBuffer(0.7);
  addNoise(b, 0.0, 0.5, 4000, 400, 1.1, 0.5f, 0.1, 0.3, 191);
  addTone(b, 0.0, 0.5, 900, 300, 0.2f, Wave::sine, 0.05, 0, 0, 0);
  return finish(b, 0.2f, -2.5);
}

// Grading jingle: a short triumphant tune with chords, a drum roll and shimmer.
Buffer winJingle() {
  Buffer b = makeBuffer(6.5);
  const double beat = 60.0 / 120.0;
  struct N { const char* note; double at, len; };
  const N tune[] = {{"G5", 0, 0.5}, {"G5", 0.5, 0.5}, {"G5", 1, 0.5}, {"C6", 1.5, 1.5}, {"B5", 3, 0.5},
                    {"A5", 3.5, 0.5}, {"B5", 4, 0.5}, {"D6", 4.5, 1.5}, {"C6", 6, 0.5}, {"E6", 6.5, 0.5},
                    {"G6", 7, 1}, {"E6", 8, 0.5}, {"C6", 8.5, 0.5}, {"D6", 9, 0.5}, {"C6", 9.5, 2.5}};
  for (const N& n : tune) {
    addBell(b, n.at * beat, hz(n.note), 0.35f, n.len * beat + 0.6, 0.4f);
    addTone(b, n.at * beat, n.len * beat + 0.1, hz(n.note), hz(n.note), 0.18f, Wave::triangle, 0.02,
            0, 5.0, 0.003);
  }
  struct C { double at, len; const char* notes[3]; };
  const C chords[] = {{0, 3, {"C4", "E4", "G4"}}, {3, 3, {"G3", "B3", "D4"}}, {6, 3, {"A3", "C4", "E4"}},
                      {9, 1, {"F3", "A3", "C4"}}, {10, 2.5, {"C4", "E4", "G4"}}};
  for (const C& c : chords)
    for (const char* note : c.notes) addPad(b, c.at * beat, c.len * beat + 0.3, hz(note), 0.1f, 1600);
  for (double t = 0; t < 10; t += 1) addKick(b, t * beat, t == 0 || t == 6 ? 0.5f : 0.3f);
  for (int i = 0; i < 16; ++i) addSnap(b, 9.0 * beat + i * beat / 16, 0.05f + 0.01f * i, 200 + i);
  addKick(b, 10 * beat, 0.55f);
  sparkleCloud(b, 10 * beat, 12 * beat, 16, 0.14f, 201, true);
  return finish(b, 0.3f, -1.5);
}

// A star lands on the grading card: a bright ting with shimmer.
Buffer starLand() {
  Buffer b = makeBuffer(1.1);
  addTone(b, 0.0, 0.05, 200, 110, 0.35f, Wave::sine, 0.001, 0.05);
  addBell(b, 0.0, hz("E6"), 0.5f, 0.8, 0.6f);
  addBell(b, 0.0, hz("B6"), 0.2f, 0.6, 0.4f);
  sparkleCloud(b, 0.05, 0.5, 6, 0.12f, 211, true);
  return finish(b, 0.3f);
}

// Logo splash: a rising bell arpeggio that opens into a shimmering chord.
Buffer launch() {
  Buffer b = makeBuffer(3.0);
  const char* arp[] = {"C5", "E5", "G5", "C6", "E6", "G6"};
  for (int i = 0; i < 6; ++i) addMusicBox(b, i * 0.12, hz(arp[i]), 0.35f, 1.2);
  const char* chord[] = {"C4", "G4", "C5", "E5", "G5"};
  for (const char* n : chord) addPad(b, 0.7, 2.2, hz(n), 0.1f, 2200);
  addBell(b, 0.72, hz("C7"), 0.2f, 1.5, 0.5f);
  sparkleCloud(b, 0.7, 2.0, 16, 0.1f, 221, false);
  return finish(b, 0.35f);
}

}  // namespace

const std::vector<Recipe>& effectRecipes() {
  static const std::vector<Recipe> recipes = {
      {"launch", launch, false},
      {"button", button, false},
      {"Common_button02", buttonEnter, false},
      {"Common_button4", attention, false},
      {"camera", camera, false},
      {"close", closeSound, false},
      {"popup", popup, false},
      {"Common_choose_01", chooseB, false},
      {"Common_choose_02", chooseA, false},
      {"foundation", foundation, false},
      {"dyeHairFinished", dyeFinished, false},
      {"Common_spray", spray, true},
      {"Effect_unlock", locked, false},
      {"whoosh", whoosh, false},
      {"sfx_touch", touch, false},
      {"touchRight", touchRight, false},
      {"Common_sfx01", photoOpen, false},
      {"Common_unlock", unlock, false},
      {"foundation_1", foundationPick, false},
      {"toolBtnLeap", leap, false},
      {"Main_011", wand, false},
      {"Main_012", twinkleRun, false},
      {"Setphoto_003", photoPick, false},
      {"Setphoto_004", photoBack, false},
      {"Setphoto_005", photoDrop, false},
      {"Freemode_004", tada, false},
      {"Copymode02_001", panelGrow, false},
      {"Copymode02_002", panelShrink, false},
      {"Copymode02_022", winJingle, false},
      {"Copymode02_024", starLand, false},
  };
  return recipes;
}

const Recipe* findRecipe(const std::string& name) {
  for (const auto* list : {&effectRecipes(), &musicRecipes()})
    for (const Recipe& r : *list)
      if (name == r.name) return &r;
  return nullptr;
}

}  // namespace soundgen
