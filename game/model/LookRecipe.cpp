/*
 * Reads a look from a property list and replays it on a ModelSprite. Loading runs from load
 * through fromDictionary to readStep, which checks the tool, the cell and the strokes, and one bad
 * step rejects the whole recipe. Replaying runs from apply to applyStep, which either dyes the
 * hair, paints strokes with a brush or picks a finished item. Brush colours are looked up only
 * while replaying, so a recipe that loaded can still fail there, leaving the steps before it on
 * the model.
 */
#include "game/model/LookRecipe.h"

#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "game/model/ModelSprite.h"
#include "game/play/DetailsCells.h"
#include "game/play/ToolsType.h"

namespace game {

namespace {

constexpr const char* kColorValuesFile = "ColorsValues.plist";

// A range test, so every tool number between the rouge brush and the lip gloss brush counts as a
// brush. Hair spray lies outside it and is named separately wherever strokes matter.
bool isBrushTool(int tool) { return tool >= kToolRougeBrush && tool <= kToolLipglossBrush; }
bool isKnownTool(int tool) {
    return isBrushTool(tool) || tool == kToolHairDye || tool == kToolHairSpray ||
           (tool >= kToolSkin && tool <= kToolClothes);
}

// "x,y x,y ..." → points; none when a point does not read.
std::optional<std::vector<engine::Vec2>> parsePolyline(const std::string& text) {
    std::vector<engine::Vec2> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        float x = 0, y = 0;
        char rest = 0;
        // The extra %c catches trailing text: "12,30" converts two values and passes, "12,30x"
        // converts three and fails. A blank after the comma also fails, because the stream has
        // already split the pair there.
        if (std::sscanf(pair.c_str(), "%f,%f%c", &x, &y, &rest) != 2) return std::nullopt;
        points.push_back({x, y});
    }
    // applyStep draws from one point to the next, so a single point would draw nothing.
    if (points.size() < 2) return std::nullopt;
    return points;
}

// "x0 y0 x1 y1 step" → horizontal strokes from x0 to x1, every `step` points from y0 to y1,
// covering the rectangle the way a child scribbles over it.
std::optional<std::vector<std::vector<engine::Vec2>>> parseFill(const std::string& text) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, step = 0;
    char rest = 0;
    // The blank before %c skips trailing white space, so only real extra text makes a sixth
    // conversion and fails.
    if (std::sscanf(text.c_str(), "%f %f %f %f %f %c", &x0, &y0, &x1, &y1, &step, &rest) != 5) return std::nullopt;
    // The lower bound on the step keeps the loop below advancing, and the last test caps a fill at
    // about a thousand rows. Equal y0 and y1 are allowed and give one row.
    if (step < 1 || y1 < y0 || x1 <= x0 || (y1 - y0) / step > 1000) return std::nullopt;
    std::vector<std::vector<engine::Vec2>> rows;
    // "0 10 100 30 10" gives rows at y = 10, 20 and 30, each running from x = 0 to 100. The 0.001
    // keeps the last row when repeated float addition lands just above y1.
    for (float y = y0; y <= y1 + 0.001f; y += step) rows.push_back({{x0, y}, {x1, y}});
    return rows;
}

} // namespace

std::optional<LookRecipe> LookRecipe::load(const std::string& path) {
    const std::optional<std::string> text = engine::FileUtils::instance().readText(path);
    if (!text) {
        engine::log("LookRecipe: %s cannot be read", path.c_str());
        return std::nullopt;
    }
    const std::optional<engine::ValueMap> map = engine::PropertyList::tryParseDictionary(*text, path);
    if (!map) {
        engine::log("LookRecipe: %s is not a property list dictionary", path.c_str());
        return std::nullopt;
    }
    return fromDictionary(*map, path);
}

std::optional<LookRecipe> LookRecipe::fromDictionary(const engine::ValueMap& map, const std::string& origin) {
    LookRecipe recipe;
    recipe.description_ = engine::stringForKey(map, "look");
    const engine::Value* steps = engine::findValue(map, "steps");
    // An empty array is refused like a missing one, so a loaded recipe has at least one step.
    if (!steps || !steps->isVector() || steps->asValueVector().empty()) {
        engine::log("LookRecipe: %s has no \"steps\" array", origin.c_str());
        return std::nullopt;
    }
    int index = 0;
    for (const engine::Value& value : steps->asValueVector()) {
        // The index counts from 0, so "step 0" in the log is the first entry of the array.
        std::optional<RecipeStep> step = readStep(value, origin, index++);
        if (!step) return std::nullopt;
        recipe.steps_.push_back(std::move(*step));
    }
    return recipe;
}

std::optional<RecipeStep> LookRecipe::readStep(const engine::Value& value, const std::string& origin, int index) {
    const auto fail = [&](const char* why) -> std::optional<RecipeStep> {
        engine::log("LookRecipe: %s, step %d: %s", origin.c_str(), index, why);
        return std::nullopt;
    };
    if (!value.isMap()) return fail("not a dictionary");
    const engine::ValueMap& map = value.asValueMap();
    RecipeStep step;
    step.tool = engine::intForKey(map, "tool", 0);
    // The default cell of -1 fails the range check below, so a step must name its cell even when
    // it wants cell 0.
    step.cell = engine::intForKey(map, "cell", -1);
    if (!isKnownTool(step.tool)) return fail("no such tool (brushes 10-22, tables 50-62)");
    const int cells = DetailsCells::count(detailsTableNumber(step.tool), 0);
    // A table of 5 cells accepts 0 to 4. When the count is 0 there is no upper limit to check
    // against, and only negative cells are refused.
    if (step.cell < 0 || (cells > 0 && step.cell >= cells)) return fail("the cell is not in the tool's table");
    if (const engine::Value* strokes = engine::findValue(map, "strokes")) {
        for (const engine::Value& line : strokes->asValueVector()) {
            std::optional<std::vector<engine::Vec2>> points = parsePolyline(line.asString());
            if (!points) return fail("a stroke is not \"x,y x,y ...\" with two points or more");
            step.strokes.push_back(std::move(*points));
        }
    }
    if (const engine::Value* fill = engine::findValue(map, "fill")) {
        std::optional<std::vector<std::vector<engine::Vec2>>> rows = parseFill(fill->asString());
        if (!rows) return fail("\"fill\" is not \"x0 y0 x1 y1 step\"");
        // Fill rows go after the listed strokes, so a step with both draws its strokes first and
        // the fill over them.
        step.strokes.insert(step.strokes.end(), rows->begin(), rows->end());
    }
    const bool strokesWanted = isBrushTool(step.tool) || step.tool == kToolHairSpray;
    if (strokesWanted && step.strokes.empty()) return fail("a brush step needs strokes or a fill");
    if (!strokesWanted && !step.strokes.empty()) return fail("only brushes take strokes");
    return step;
}

// Tools are tested in recipe order, so the result is the first step's tool that comes too late,
// not the lowest number. A tool whose first level equals `level` counts as available.
int LookRecipe::firstUnavailableTool(int level) const {
    for (const RecipeStep& step : steps_)
        if (ModelSprite::getMinShowLevelNub(step.tool) > level) return step.tool;
    return 0;
}

std::optional<engine::Color3B> LookRecipe::brushColour(int tool, int cell) {
    const engine::ValueMap file = engine::PropertyList::readDictionary(kColorValuesFile);
    const std::string table = "colVal-" + std::to_string(detailsTableNumber(tool));
    const std::string text = engine::findValue(file, table) ? file.at(table).get(std::to_string(cell)).asString() : "";
    unsigned r = 0, g = 0, b = 0;
    char rest = 0;
    // "255|128|0" passes, while a fourth part or trailing text makes a fourth conversion and
    // fails. The range is checked before the narrowing to uint8_t, where 256 would become 0.
    if (std::sscanf(text.c_str(), "%u|%u|%u%c", &r, &g, &b, &rest) != 3 || r > 255 || g > 255 || b > 255) {
        engine::log("LookRecipe: %s has no colour %d in \"%s\"", kColorValuesFile, cell, table.c_str());
        return std::nullopt;
    }
    return engine::Color3B{uint8_t(r), uint8_t(g), uint8_t(b)};
}

bool LookRecipe::apply(ModelSprite& model) const {
    for (const RecipeStep& step : steps_)
        if (!applyStep(model, step)) return false;
    return true;
}

bool LookRecipe::applyStep(ModelSprite& model, const RecipeStep& step) {
    const int tool = step.tool;
    if (tool == kToolHairDye) {
        // The colour has to be handed over first, because the update that follows takes no
        // argument.
        model.refreshfinishedDragPen(false, kToolHairDye, step.cell);
        model.autoUpdateHairFinishedColor();
        return true;
    }
    // The chains below rely on tool numbers rising from rouge through eyeshadow, eyelash and
    // eyebrow to lip gloss, since each <= test takes what the earlier ones left. Subtracting the
    // first brush of a kind gives its brush index, so kToolEyeshadowBrush1 gives 0.
    if (isBrushTool(tool) || tool == kToolHairSpray) {
        // Looked up before the model is touched, so a missing colour leaves this step wholly
        // undone.
        const std::optional<engine::Color3B> colour = brushColour(tool, step.cell);
        if (!colour) return false;
        // What picking the brush on the tool bar does first: build the area, show its paint.
        if (tool == kToolRougeBrush) model.refreshRougeClip(0);
        else if (tool <= kToolEyeshadowBrush3) model.refreshEyeshadowClip(tool - kToolEyeshadowBrush1);
        else if (tool <= kToolEyelashBrush3) model.refreshEyelashClip(tool - kToolEyelashBrush1);
        else if (tool <= kToolEyebrowBrush3) model.refreshEyebrowClip(tool - kToolEyebrowBrush1);
        else if (tool == kToolLipglossBrush) model.switchLipglossRender(true, true);
        else model.switchHairDye(true, true);
        model.refreshDragPen(*colour, false, tool == kToolHairSpray, tool);
        for (const std::vector<engine::Vec2>& stroke : step.strokes) {
            // Starts at the second point: three points make two segments, each recorded as one
            // stroke.
            for (std::size_t i = 1; i < stroke.size(); ++i) {
                // The record methods take screen points, so the recipe's model coordinates are
                // converted with the model's current placement.
                const engine::Vec2 prev = model.convertToWorldSpace(stroke[i - 1]);
                const engine::Vec2 cur = model.convertToWorldSpace(stroke[i]);
                if (tool == kToolRougeBrush) model.recordRougeBrush(prev, cur);
                else if (tool <= kToolEyeshadowBrush3) model.recordEyeshadowBrush(prev, cur);
                else if (tool <= kToolEyelashBrush3) model.recordEyelashBrush(prev, cur);
                else if (tool <= kToolEyebrowBrush3) model.recordEyebrowBrush(prev, cur);
                else if (tool == kToolLipglossBrush) model.recordLipglossBrush(prev, cur);
                else model.recordHairBrush(prev, cur);
            }
        }
        model.showOrHiddenPen(false, {0, 0});
        return true;
    }
    switch (tool) {
    case kToolSkin: model.updateSkin(static_cast<ModelSkin>(step.cell), true); break;
    case kToolRougeStyle: model.updateRougeIdx(step.cell); break;
    case kToolPupil: model.updatePupil(step.cell); break;
    case kToolEyeshadowStyle: model.refreshEyeshadowIdx(step.cell); break;
    case kToolEyelashStyle: model.updateEyelashIdx(step.cell); break;
    case kToolEyebrowStyle: model.updateEyebrow(step.cell); break;
    case kToolLipglossStyle: model.updateLipgloss(step.cell); break;
    case kToolFaceFlower: model.refreshFaceflowerIdx(step.cell); break;
    case kToolHairStyle: model.updateHairType(step.cell); break;
    case kToolHat: model.updateHatIdx(step.cell); break;
    case kToolEarring: model.updateEarringIdx(step.cell); break;
    case kToolNecklace: model.updateNecklaceIdx(step.cell); break;
    case kToolClothes: model.updateClothes(step.cell); break;
    default: break;
    }
    return true;
}

} // namespace game
