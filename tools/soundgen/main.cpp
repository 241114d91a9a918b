// soundgen: writes one of the game's sound effects or music loops as a WAV file.
//   soundgen NAME OUT.wav     make the sound NAME
//   soundgen --list           print every sound name, one a line
#include "Sounds.h"

#include <cstdio>
#include <string>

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
  if (!writeWav(argv[2], b)) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
