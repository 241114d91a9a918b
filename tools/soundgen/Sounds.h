// The game's sound effects and music loops, each made by one recipe.
#pragma once

#include "Synth.h"

#include <string>
#include <vector>

namespace soundgen {

/// One sound of the game: its file name under sound/ (without ".mp3") and how to make it.
struct Recipe {
  const char* name;
  Buffer (*make)();
  bool loops;  ///< written as a seamless loop (music and the spray)
};

/// Every effect recipe.
const std::vector<Recipe>& effectRecipes();

/// Every music loop recipe.
const std::vector<Recipe>& musicRecipes();

/// Finds a recipe by name in both lists; null if there is none.
const Recipe* findRecipe(const std::string& name);

}  // namespace soundgen
