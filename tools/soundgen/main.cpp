// soundgen: writes one of the game's sound effects or music loops as a WAV file.
//   soundgen NAME OUT.wav     make the sound NAME
//   soundgen --list           print every sound name, one a line
#include "Sounds.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Loudness of each group, dBFS: music by the RMS of all it plays, an effect by its loudest
// 100 ms. The voices are levelled to -19 dB (RMS) by voice.sh; effects sit near them and music
// well under, so no sound startles a child or drowns a voice.
constexpr double kEffectDb = -17.0, kMusicRmsDb = -25.0, kPeakCeilingDb = -1.0;

bool isMusic(const soundgen::Recipe* r) {
  for (const soundgen::Recipe& m : soundgen::musicRecipes())
    if (&m == r) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace soundgen;
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const auto* list : {&effectRecipes(), &musicRecipes()})
      for (const Recipe& r : *list) std::printf("%s\n", r.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundgen NAME OUT.wav | soundgen --list\n");
    return 2;
  }
  const Recipe* recipe = findRecipe(argv[1]);
  if (!recipe) {
    std::fprintf(stderr, "soundgen: no sound named '%s'\n", argv[1]);
    return 2;
  }
  Buffer b = recipe->make();
  if (b.empty()) {
    std::fprintf(stderr, "soundgen: '%s' came out empty\n", argv[1]);
    return 1;
  }
  // A loop's ends join each other; anything else starts and ends at rest, without a click.
  if (!recipe->loops) fadeEdges(b, 0.002, 0.012);
  bool music = isMusic(recipe);
  double level = music ? activeRmsDb(b) : loudestWindowRmsDb(b);
  applyGainDb(b, std::min((music ? kMusicRmsDb : kEffectDb) - level, kPeakCeilingDb - peakDb(b)));
  // 5 ms of rest before the first sound keeps the encoder's pre-echo off the first sample.
  if (!recipe->loops) b.insert(b.begin(), kRate / 200, 0.0f);
  if (!writeWav(argv[2], b)) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
