// The copy-mode levels as built: each recipe replayed on a fresh model earns 3 stars against the
// check file the build wrote, a bare model fewer; and what a broken recipe does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/model/CheckFile.h"
#include "game/model/LookRecipe.h"
#include "game/model/ModelSprite.h"
#include "game/play/MainGameLayer.h"
#include "game/support/GameGlTest.h"
#include "game/support/GameTest.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using game::LookRecipe;
using game::ModelSprite;

// Levels are counted from 0 here, so the indexes run from 0 to 17 and index 11 is the twelfth
// level.
constexpr int kLevels = 18;

class LevelRecipeTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        setUpDesignStage();
        // The sink captures this fixture, so the previous one is kept and put back in TearDown.
        previousSink_ = engine::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(previousSink_);
        // The models are released while the stage and the GL context are still up; the cached
        // textures go last.
        models_.clear();
        tearDownDesignStage();
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }

    // Makes a new model on each call, so no makeup carries over. The fixture owns it, and the
    // reference stays valid until models_ is cleared, even if the vector grows.
    ModelSprite& levelModel(int level) {
        models_.emplace_back(ModelSprite::createBySkin(game::MainGameLayer::getSkinBylslId(level)));
        EXPECT_TRUE(models_.back());
        return *models_.back();
    }

    // Recipes are read from the source tree, while check files and target pictures are looked up
    // through FileUtils among the built assets.
    static std::string recipePath(int level) {
        return std::string(BELVORA_SOURCE_DIR) + "/assets/levels/" + LookRecipe::fileName(level);
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> log_;
    engine::LogSink previousSink_;
    std::vector<engine::RefPtr<ModelSprite>> models_;
};

TEST_F(LevelRecipeTest, EveryRecipeEarnsThreeStarsAgainstItsBuiltCheckFileAndABareModelFewer) {
    auto& files = engine::FileUtils::instance();
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(files.isFileExist(game::CheckFile::fileName(level))) << "build the assets target first";
        const std::optional<LookRecipe> recipe = LookRecipe::load(recipePath(level));
        ASSERT_TRUE(recipe);
        // Zero means that the level offers all the tools its recipe uses.
        EXPECT_EQ(recipe->firstUnavailableTool(level), 0);

        ModelSprite& player = levelModel(level);
        ASSERT_TRUE(recipe->apply(player));
        EXPECT_EQ(player.checkPointResult(level), 3);
        // The bare model guards against a check file that would give three stars to anything.
        EXPECT_LT(levelModel(level).checkPointResult(level), 3);

        // The target panel shows the look 440 points wide (its window's width), design-shaped.
        engine::Image target;
        ASSERT_TRUE(target.loadFile(files.fullPathForFilename("tl_tar_" + std::to_string(level) + ".png")));
        EXPECT_EQ(target.width(), 440);
        EXPECT_EQ(target.height(), 660);
        // Lets go of this level's two models before the next, instead of holding 36 by the end.
        models_.clear();
    }
}

TEST_F(LevelRecipeTest, BrushedAreasNeedTheRecipesColourNotItsExactStrokes) {
    // Level 16 brushes eyeshadow, lashes, brows and lips; a player who scribbles up and down
    // with the same brushes and colours over the same areas matches too.
    const int level = 16;
    const std::optional<LookRecipe> recipe = LookRecipe::load(recipePath(level));
    ASSERT_TRUE(recipe);
    ValueVector steps;
    for (const game::RecipeStep& step : recipe->steps()) {
        ValueMap map{{"tool", Value(step.tool)}, {"cell", Value(step.cell)}};
        if (!step.strokes.empty()) {
            // The box starts inside out, so the first point sets all four sides.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const auto& stroke : step.strokes) {
                for (engine::Vec2 p : stroke) {
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
            }
            ValueVector columns;
            // Lays vertical strokes 5 points apart from right to left, each from y1 to y0. For x
            // from 100 to 112 they fall at 112, 107 and 102, so the gap left at the left edge is
            // under 5 points.
            for (float x = x1; x >= x0; x -= 5)
                columns.push_back(Value(std::to_string(x) + "," + std::to_string(y1) + " " + std::to_string(x) + "," +
                                        std::to_string(y0)));
            map["strokes"] = Value(columns);
        }
        steps.push_back(Value(map));
    }
    const std::optional<LookRecipe> scribble = LookRecipe::fromDictionary({{"steps", Value(steps)}}, "scribble");
    ASSERT_TRUE(scribble);
    ModelSprite& player = levelModel(level);
    ASSERT_TRUE(scribble->apply(player));
    EXPECT_EQ(player.checkPointResult(level), 3);

    // The same scribble in another lip colour misses the lip picture.
    ValueVector otherLips = steps;
    // Changes the cell of tool 20 alone, so the other areas still match and exactly one star is
    // lost.
    for (Value& step : otherLips)
        if (step.get("tool").asInt() == 20) step.asValueMap()["cell"] = Value(2);
    // A new model is needed, since the first already wears the matching look.
    ModelSprite& other = levelModel(level);
    ASSERT_TRUE(LookRecipe::fromDictionary({{"steps", Value(otherLips)}}, "other lips")->apply(other));
    EXPECT_EQ(other.checkPointResult(level), 2);
}

TEST_F(LevelRecipeTest, BrokenRecipesAreRefusedWithALogLine) {
    const auto step = [](int tool, int cell) { return Value(ValueMap{{"tool", Value(tool)}, {"cell", Value(cell)}}); };
    // Puts a plain text under the given key, so a case can supply a malformed fill, or a
    // well-formed one on a tool that is not a brush.
    const auto brush = [](int tool, const char* key, const char* text) {
        return Value(ValueMap{{"tool", Value(tool)}, {"cell", Value(3)}, {key, Value(text)}});
    };
    struct Case {
        const char* name;
        ValueMap recipe;
        const char* why;
    };
    // Each row breaks one rule, and its last text must appear in the log line, so a recipe refused
    // for another reason fails the test.
    const Case cases[] = {
        {"no steps", {{"look", Value("x")}}, "no \"steps\" array"},
        {"unknown tool", {{"steps", Value(ValueVector{step(63, 1)})}}, "no such tool"},
        {"cell past the table", {{"steps", Value(ValueVector{step(59, 11)})}}, "not in the tool's table"},
        {"negative cell", {{"steps", Value(ValueVector{step(59, -1)})}}, "not in the tool's table"},
        {"brush without strokes", {{"steps", Value(ValueVector{step(20, 3)})}}, "needs strokes"},
        {"bad fill", {{"steps", Value(ValueVector{brush(20, "fill", "1 2 3")})}}, "\"fill\" is not"},
        {"one-point stroke", {{"steps", Value(ValueVector{Value(ValueMap{{"tool", Value(20)}, {"cell", Value(3)},
                                                                          {"strokes", Value(ValueVector{Value("1,2")})}})})}},
         "a stroke is not"},
        {"strokes on an item", {{"steps", Value(ValueVector{brush(59, "fill", "0 0 10 10 2")})}}, "only brushes"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since several share a reason and an older line could satisfy the
        // search.
        log_.clear();
        EXPECT_FALSE(LookRecipe::fromDictionary(c.recipe, c.name)) << c.name;
        EXPECT_TRUE(logged(c.why)) << c.name;
    }
    EXPECT_FALSE(LookRecipe::load("/nonexistent/level_0.plist"));

    // Dye opens at level 12 (index 11): a recipe using it earlier is told apart.
    const std::optional<LookRecipe> early = LookRecipe::fromDictionary({{"steps", Value(ValueVector{step(59, 2), step(21, 3)})}}, "early");
    // A recipe loads even if a level does not offer its tools yet; that is a separate question. At
    // index 5 tool 59 passes and 21 is reported, while at index 11 nothing is left to report.
    ASSERT_TRUE(early);
    EXPECT_EQ(early->firstUnavailableTool(5), 21);
    EXPECT_EQ(early->firstUnavailableTool(11), 0);
}

} // namespace
