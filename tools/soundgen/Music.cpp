// Background music: gentle major-key loops of 16 bars with a melody, soft pads, bass and a light
// beat. Every loop is rendered with its tails folded back onto its start, so it repeats seamlessly.
#include "Sounds.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace soundgen {
namespace {

enum class Lead { musicBox, flute, pluck };

// The number of chords fixes the loop length, and the melody's beats must add up to exactly that
// many bars, or render returns an empty buffer.
struct Song {
  double bpm;
  int beatsPerBar;
  std::vector<std::string> chords;  // one per bar: three notes, e.g. "C4 E4 G4"
  std::string melody;               // "E5/1 G5/0.5 r/0.5 ..." note/beats, "|" between bars is ignored
  Lead lead;
  bool arpeggio;                    // eighth-note plucked chord tones under the melody
  uint32_t seed;
};

// Order matters: render builds the bass on the first note and picks arpeggio tones by position, so
// a chord needs at least one note.
std::vector<int> chordNotes(const std::string& chord) {
  std::istringstream in(chord);
  std::vector<int> notes;
  for (std::string name; in >> name;) notes.push_back(parseNote(name));
  return notes;
}

// The music box and pluck ring past the written length, with a minimum so that short notes still
// sound, while the flute stops at 95% to leave a gap before the next note. Only the pluck uses the
// seed.
void playLead(Buffer& b, Lead lead, double at, double len, double freq, uint32_t seed) {
  switch (lead) {
    case Lead::musicBox:
      addMusicBox(b, at, freq, 0.32f, std::max(0.9, len * 1.4));
      break;
    case Lead::flute:
      addTone(b, at, len * 0.95, freq, freq, 0.22f, Wave::sine, 0.05, 0, 5.0, 0.004);
      addTone(b, at, len * 0.95, freq * 2, freq * 2, 0.04f, Wave::sine, 0.05, 0, 5.0, 0.004);
      // The flute tones take 50 ms to rise, so a quiet bell marks the start of the note.
      addBell(b, at, freq, 0.08f, 0.8, 0.2f);
      break;
    case Lead::pluck:
      addPluck(b, at, freq, 0.34f, std::max(0.6, len * 1.2), 0.35f, seed);
      addMusicBox(b, at, freq * 2, 0.05f, 0.5);
      break;
  }
}

Buffer render(const Song& song) {
  const double beat = 60.0 / song.bpm;
  const double bar = beat * song.beatsPerBar;
  const size_t bars = song.chords.size();
  // For 16 bars of 4 beats at 104 bpm this is about 36.923 s, rounded to 1628308 samples.
  const size_t loopSamples = static_cast<size_t>(bars * bar * kRate + 0.5);
  Buffer music = makeBuffer(bars * bar + 3.0);
  Buffer lead = makeBuffer(bars * bar + 3.0);
  Buffer drums = makeBuffer(bars * bar + 1.0);

  // Pads and bass follow the chords.
  for (size_t i = 0; i < bars; ++i) {
    std::vector<int> notes = chordNotes(song.chords[i]);
    double at = i * bar;
    // Holding the pad 0.35 s into the next bar lets its release overlap the next chord's attack.
    // The last bar's overlap lands past the loop end and is folded onto bar one.
    for (int n : notes) addPad(music, at, bar + 0.35, midiToHz(n), 0.07f, 1500);
    // The bass drops one octave, or two from note 52 (E3) up, to stay in a low register: C4 (60)
    // becomes 36, while D3 (50) becomes 38.
    double root = midiToHz(notes[0] - 12 * (notes[0] >= 52 ? 2 : 1));
    addTone(music, at, beat * 1.8, root, root, 0.28f, Wave::triangle, 0.01, beat * 2.5);
    if (song.beatsPerBar == 4)
      addTone(music, at + 2 * beat, beat * 1.8, root * 1.5, root * 1.5, 0.2f, Wave::triangle, 0.01,
              beat * 2.5);
    if (song.arpeggio) {
      for (int e = 0; e < song.beatsPerBar * 2; ++e) {
        static const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
        // A 3-beat bar uses the first six pattern steps. The modulo keeps the index valid for
        // chords of fewer than three notes, and 12 semitones lift the arpeggio an octave above the
        // pad.
        int n = notes[pattern[e % 8] % notes.size()] + 12;
        addPluck(music, at + e * beat / 2, midiToHz(n), e % 2 ? 0.07f : 0.1f, 0.5, 0.5f,
                 song.seed + static_cast<uint32_t>(i * 16 + e));
      }
    }
  }

  // Melody.
  std::istringstream in(song.melody);
  double pos = 0;
  uint32_t noteSeed = song.seed * 31;
  for (std::string token; in >> token;) {
    if (token == "|") continue;
    size_t slash = token.find('/');
    // "G5/0.5" splits into the note G5 and 0.5 beats; std::stod throws if no number follows the
    // slash.
    double len = std::stod(token.substr(slash + 1));
    int note = parseNote(token.substr(0, slash));
    // Rests and unreadable names both come back as -1: they make no sound but still advance the
    // position, so later notes stay in time.
    if (note >= 0) playLead(lead, song.lead, pos * beat, len * beat, midiToHz(note), ++noteSeed);
    pos += len;
  }
  // The tolerance absorbs rounding in the summed fractions. A mismatch would put the melody out of
  // step with the chords when the loop repeats.
  if (std::abs(pos - static_cast<double>(bars * song.beatsPerBar)) > 1e-6) {
    std::fprintf(stderr, "soundgen: melody lasts %g beats, the chords %zu\n", pos, bars * song.beatsPerBar);
    return {};
  }

  // Light beat: soft kick, shaker eighths, snaps on the back beats.
  Rng accent(song.seed);
  for (size_t i = 0; i < bars; ++i) {
    double at = i * bar;
    addKick(drums, at, 0.45f);
    if (song.beatsPerBar == 4) addKick(drums, at + 2 * beat, 0.32f);
    for (int e = 0; e < song.beatsPerBar * 2; ++e)
      addShaker(drums, at + e * beat / 2, (e % 2 ? 0.05f : 0.08f) + 0.02f * accent.uniform(),
                song.seed + static_cast<uint32_t>(i * 64 + e));
    // In 4/4 this hits beats two and four; in 3/4 it hits beat two, and the line after the loop
    // adds a softer snap on beat three.
    for (int k = 1; k < song.beatsPerBar; k += 2)
      addSnap(drums, at + k * beat, 0.09f, song.seed + static_cast<uint32_t>(i * 8 + k + 1000));
    if (song.beatsPerBar == 3) addSnap(drums, at + 2 * beat, 0.06f, song.seed + static_cast<uint32_t>(i));
  }

  // Reverb must come before the fold so that its tails wrap onto the start too, and normalizing
  // comes last because folding can raise the peak. The drums get no reverb, which keeps the beat
  // crisp.
  addReverb(lead, 0.35f, 1.6);
  addReverb(music, 0.2f, 1.4);
  mixInto(music, lead, 0.0);
  mixInto(music, drums, 0.0, 0.8f);
  foldLoop(music, loopSamples);
  normalize(music, -3.0);
  return music;
}

// Title screen: bright music box over I-V-vi-IV in C major.
Buffer homePage() {
  Song s{104, 4,
         {"C4 E4 G4", "B3 D4 G4", "C4 E4 A4", "C4 F4 A4", "C4 E4 G4", "C4 F4 A4", "B3 D4 G4", "C4 E4 G4",
          "C4 E4 A4", "C4 F4 A4", "C4 E4 G4", "B3 D4 G4", "C4 E4 A4", "C4 F4 A4", "B3 D4 G4", "C4 E4 G4"},
         "E5/1 G5/1 E5/1 C5/1 | D5/1 G4/1 B4/1 D5/1 | C5/1 E5/1 A5/1 G5/1 | F5/1.5 E5/0.5 C5/2 | "
         "E5/1 G5/1 C6/1 G5/1 | A5/1 F5/1 C5/1 A4/1 | B4/1 D5/1 G5/1 F5/1 | E5/3 r/1 | "
         "A4/0.5 C5/0.5 E5/1 A5/1 E5/1 | F5/1 E5/0.5 D5/0.5 C5/2 | G4/0.5 C5/0.5 E5/1 G5/1 E5/1 | "
         "D5/2 B4/1 G4/1 | C5/1 E5/1 A5/1.5 G5/0.5 | F5/1 A5/1 C6/1 A5/1 | G5/1 F5/1 E5/1 D5/1 | "
         "C5/2 r/1 G4/1",
         Lead::musicBox, false, 1};
  return render(s);
}

// Start screen and level choice: a calm waltz in F major with a soft flute.
Buffer mainPage() {
  Song s{92, 3,
         {"F3 A3 C4", "E3 G3 C4", "D3 F3 A3", "D3 F3 Bb3", "F3 A3 C4", "E3 G3 C4", "D3 F3 Bb3", "E3 G3 C4",
          "D3 F3 A3", "D3 F3 Bb3", "F3 A3 C4", "E3 G3 C4", "D3 F3 A3", "D3 F3 Bb3", "E3 G3 C4", "F3 A3 C4"},
         "A4/1 C5/1 F5/1 | E5/2 C5/1 | D5/1 F5/1 A5/1 | G5/2 F5/1 | F5/1 A5/1 C6/1 | G5/2 E5/1 | "
         "F5/1 D5/1 Bb4/1 | C5/2 r/1 | D5/1 E5/1 F5/1 | D5/2 Bb4/1 | C5/1 F5/1 A5/1 | G5/2 C5/1 | "
         "F5/1 A5/1 D6/1 | C6/1 Bb5/1 G5/1 | A5/1 G5/1 E5/1 | F5/2 r/1",
         Lead::flute, true, 2};
  return render(s);
}

// Make-up: a playful plucked tune in G major with a light arpeggio.
Buffer makeup() {
  Song s{108, 4,
         {"G3 B3 D4", "E3 G3 B3", "C4 E4 G4", "D4 F#4 A4", "G3 B3 D4", "E3 G3 B3", "C4 E4 G4", "D4 F#4 A4",
          "C4 E4 G4", "D4 F#4 A4", "B3 D4 F#4", "E3 G3 B3", "C4 E4 G4", "A3 C4 E4", "D4 F#4 A4", "G3 B3 D4"},
         "B4/0.5 D5/0.5 G5/1 F#5/0.5 G5/0.5 D5/1 | E5/0.5 G5/0.5 B5/1 A5/0.5 G5/0.5 E5/1 | "
         "C5/0.5 E5/0.5 G5/1 E5/1 C5/1 | D5/1 F#5/1 A5/1.5 r/0.5 | B5/0.5 A5/0.5 G5/1 D5/1 B4/1 | "
         "E5/1 G5/0.5 F#5/0.5 E5/1 B4/1 | C5/0.5 D5/0.5 E5/1 G5/1 C6/1 | A5/2 F#5/1 D5/1 | "
         "E5/1 G5/1 C6/1 B5/0.5 A5/0.5 | F#5/1 A5/1 D6/1 C6/0.5 A5/0.5 | B5/1 F#5/1 D5/1 F#5/1 | "
         "G5/1.5 F#5/0.5 E5/2 | E5/0.5 F#5/0.5 G5/1 C6/1 G5/1 | A5/0.5 G5/0.5 E5/1 C5/1 E5/1 | "
         "D5/0.5 E5/0.5 F#5/1 A5/1 F#5/1 | G5/2 D5/1 r/1",
         Lead::pluck, true, 3};
  return render(s);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. It holds function pointers; no music is rendered here.
const std::vector<Recipe>& musicRecipes() {
  static const std::vector<Recipe> recipes = {
      {"BGM_homePage", homePage, true},
      {"BGM_mainPage", mainPage, true},
      {"BGM_makeup", makeup, true},
  };
  return recipes;
}

}  // namespace soundgen
