#pragma once
// A copy-mode level's target look as a recipe: the tool choices and brush strokes that make it,
// applied to a model through the same operations the tool bar uses.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/data/Value.h"

namespace game {

class ModelSprite;

/// One use of a tool: a table cell (a picture, item, style or colour) and, for brushes, the
/// strokes laid with it. Stroke points are in the model's own coordinates.
struct RecipeStep {
    int tool = 0;
    int cell = 0;
    std::vector<std::vector<engine::Vec2>> strokes;
};

/// A target look: an ordered list of steps read from a property list (see docs/levels.md).
class LookRecipe {
public:
    /// "level_<level>.plist".
    static std::string fileName(int level) { return "level_" + std::to_string(level) + ".plist"; }

    /// Reads a recipe file; none (with a log line naming the file and the fault) when it is
    /// missing, malformed or names a tool, cell or stroke it cannot use.
    static std::optional<LookRecipe> load(const std::string& path);
    /// Reads a recipe from its dictionary; `origin` names it in log lines.
    static std::optional<LookRecipe> fromDictionary(const engine::ValueMap& map, const std::string& origin);

    /// The first tool of the recipe that the tool bar does not offer at `level` (by the tool
    /// pages file), or 0 when it offers them all.
    int firstUnavailableTool(int level) const;

    /// Applies every step to `model` in order. False (with a log line) when a brush colour is
    /// missing from the colour values file.
    bool apply(ModelSprite& model) const;

    const std::vector<RecipeStep>& steps() const { return steps_; }
    const std::string& description() const { return description_; }

private:
    static std::optional<RecipeStep> readStep(const engine::Value& value, const std::string& origin, int index);
    static std::optional<engine::Color3B> brushColour(int tool, int cell);
    static bool applyStep(ModelSprite& model, const RecipeStep& step);

    std::string description_;
    std::vector<RecipeStep> steps_;
};

} // namespace game
