// The play scene in copy mode: its set-up, grading on the built check files, the kept best
// stars, the grading pop-up, the back key while the target panel is busy, and the check-file
// export with its level-number pop-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/SettingsStore.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/SoundTemplate.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/OutputConfirm.h"
#include "game/levels/TargetLayer.h"
#include "game/model/LookRecipe.h"
#include "game/play/MainGameLayer.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "support/LevelsTestSupport.h"

namespace {

using engine::Vec2;
using game::MainGameLayer;

// Runs the play scene with a target level on top of the common play-scene fixture. Each test
// builds a layer, lets time pass until it can be used, and then drives it by taps, the back key or
// direct calls. Sounds, settings and written files are read back to see what happened.
class CopyModeTest : public gametest::PlaySceneTest {
protected:
    void TearDown() override {
        // The message box is shared by the whole process, and a test may set one that refers to
        // its own local variables. It is cleared so that no later call reaches them.
        game::OutputConfirm::setMessageBox({});
        PlaySceneTest::TearDown();
    }

    // A copy-mode play scene built at once and running, as the loading layer leaves it.
    MainGameLayer* startLevel(int level) {
        return startPlayScene(level, "the play scene of level " + std::to_string(level) + " did not build");
    }
    // Started and past the panel's first shrink and the done button's fade-in.
    MainGameLayer* startLevelReady(int level) {
        // The wait is skipped when the build failed, and the null goes back to the test, whose
        // assertion stops it.
        MainGameLayer* layer = startLevel(level);
        if (layer) runFor(3.2);
        return layer;
    }

    // Applies tool choices (tool, table cell) to the scene's model as the tool bar would.
    static void applySteps(MainGameLayer& layer, const std::vector<std::pair<int, int>>& steps) {
        // The steps are packed into the same dictionary form a recipe is read from, a list of maps
        // with "tool" and "cell", so they pass through the recipe's own reading before they reach
        // the model.
        engine::ValueVector list;
        for (auto [tool, cell] : steps)
            list.push_back(engine::Value(engine::ValueMap{{"tool", engine::Value(tool)}, {"cell", engine::Value(cell)}}));
        std::optional<game::LookRecipe> recipe =
            game::LookRecipe::fromDictionary({{"steps", engine::Value(list)}}, "test steps");
        // A failed assertion leaves only this helper, not the test that called it. The test is
        // still marked as failed.
        ASSERT_TRUE(recipe);
        ASSERT_TRUE(recipe->apply(*layer.model()));
    }
    // Level 0's target (assets/levels/level_0.plist): lipgloss style 3 and rouge 2; its check
    // file also asks for the skin's own hair style, which a bare model has.
    static std::vector<std::pair<int, int>> levelZeroLook() { return {{56, 3}, {51, 2}}; }

    // Effects played of a sound key (any of its files).
    std::size_t playedKey(const std::string& key) {
        // One key may stand for several files separated by colons, and a play may use any of them.
        // So the key is split first and each played path is searched for every name.
        const game::SoundTemplate* row = game::SoundTable::getData(key);
        if (!row) {
            // A misspelt key is reported as a failure. Returning 0 alone would let a check for
            // "not played" pass by mistake.
            ADD_FAILURE() << "no sound key " << key;
            return 0;
        }
        std::vector<std::string> files;
        std::stringstream list(row->files);
        for (std::string file; std::getline(list, file, ':');) files.push_back(file);
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            for (const std::string& file : files) count += call.path.find(file) != std::string::npos;
        return count;
    }
};

TEST_F(CopyModeTest, SetsUpWithTheTargetPanelAFoldedMenuAndALaterDoneButton) {
    MainGameLayer* layer = startLevel(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->model()->getSkinType(), game::ModelSkinDark);
    ASSERT_NE(layer->targetPanel(), nullptr);
    EXPECT_EQ(layer->targetPanel()->parent(), layer);
    // The order values checked in these tests stack the layers: the panel at 222 lies under the
    // sparkle at 988 and the grading pop-up at 999.
    EXPECT_EQ(layer->targetPanel()->zOrder(), 222);
    EXPECT_TRUE(layer->targetPanel()->isEnlargeStatus());
    EXPECT_FALSE(layer->sideMenu()->isMenuOpened()) << "copy mode keeps the side menu folded";
    ASSERT_NE(layer->toolsView(), nullptr);
    EXPECT_EQ(layer->toolsView()->getMode(), 1);
    EXPECT_EQ(playedKey("Copymode:000"), 1u);
    EXPECT_EQ(playedKey("Freemode:001"), 0u);
    // Starting copy mode marks one of the two flags and must leave the other alone.
    EXPECT_TRUE(game::DirectHandle::isPlayed(true));
    EXPECT_FALSE(game::DirectHandle::isPlayed(false));

    // The done button waits 2 s, then fades in over 1 s.
    game::SoundMenuItem* done = layer->doneButton();
    EXPECT_TRUE(layer->doneMenu()->isVisible());
    // Just before the 2 s delay ends, so the button must still be fully transparent.
    runFor(1.9);
    EXPECT_EQ(done->opacity(), 0);
    runFor(0.6);
    // 2.5 s in, the fade is half done and the opacity should be near 127. The wide limits allow
    // for uneven frames, yet rule out a button that appears at once.
    EXPECT_GT(done->opacity(), 60);
    EXPECT_LT(done->opacity(), 200);
    // 3.1 s in all, just past the end of the fade.
    runFor(0.6);
    EXPECT_EQ(done->opacity(), 255);
}

TEST_F(CopyModeTest, DoneKeepsTheBestStarsAndPlaysTheVoiceOfTheResult) {
    // Level 0 checks the lips, the rouge and the hair style: the whole look meets all three
    // (3 stars), the lips alone two of three (2 stars), another hair style none.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> steps;
        // Either no value at all or a value of any kind, so that numbers no grading would write
        // can be stored as well.
        std::optional<engine::Value> storedBefore;
        int stars;
        std::optional<int> storedAfter; // none: nothing stored
        const char* voice;
    };
    // The higher of the old and new stars is kept: 2 over a stored 0 gives 2, 2 over a stored 3
    // leaves 3. A stored value outside 0 to 3 does not count, so 2 replaces 9. With no stars an
    // absent key stays absent, but a worthless stored value is replaced by 0.
    const std::vector<Case> cases = {
        {"the whole look, first time", levelZeroLook(), std::nullopt, 3, 3, "Princess_Rating:001"},
        {"two stars beat a stored zero", {{56, 3}}, 0, 2, 2, "Princess_Rating:001"},
        {"two stars keep a stored three", {{56, 3}}, 3, 2, 3, "Princess_Rating:001"},
        {"no star stores nothing", {{58, 1}}, std::nullopt, 0, std::nullopt, "Princess_Rating:002"},
        {"no star loses no star", {{58, 1}}, 2, 0, 2, "Princess_Rating:002"},
        // Values no grading stores are no result: a real one replaces them.
        {"two stars replace a huge number", {{56, 3}}, engine::Value(std::int64_t{99999999999}), 2, 2, "Princess_Rating:001"},
        {"two stars replace a clamped nine", {{56, 3}}, 9, 2, 2, "Princess_Rating:001"},
        {"no star replaces 1e308", {{58, 1}}, engine::Value(1e308), 0, 0, "Princess_Rating:002"},
    };
    const std::string key = "LevelOption_0_starCount";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the layer of the case before, so that taps and searches meet one play scene.
        scene_->removeAllChildren();
        auto& settings = engine::SettingsStore::instance();
        // Removed first, because a case without a stored value needs the key to be absent, not 0.
        settings.remove(key);
        if (c.storedBefore) settings.setValue(key, *c.storedBefore);
        MainGameLayer* layer = startLevelReady(0);
        ASSERT_NE(layer, nullptr);
        applySteps(*layer, c.steps);
        // Forgets the sounds of the entrance, so the counts below belong to the grading alone.
        audio().clearCalls();

        tap(centreOf(layer->doneButton()));
        // The layer holds the stars of this round, even when a better stored result is kept.
        EXPECT_EQ(layer->stars(), c.stars);
        EXPECT_EQ(playedKey("Freemode:002"), 1u);
        EXPECT_EQ(playedKey(c.voice), 1u);
        EXPECT_EQ(audio().callsOf(engine::AudioOperation::StopAllEffects).size(), 1u);

        relaunch(); // the best is on disc, not only in memory
        // Whether the key exists is checked apart from its value, since "nothing stored" and "0
        // stored" are different results here.
        EXPECT_EQ(engine::SettingsStore::instance().hasKey(key), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(MainGameLayer::storedStars(0), *c.storedAfter);
            // The raw value is compared too: the store itself must hold the plain whole number,
            // not something that only reads as one through storedStars.
            EXPECT_EQ(engine::SettingsStore::instance().getValue(key), engine::Value(*c.storedAfter));
        }
        runFor(0.2);
    }
}

TEST_F(CopyModeTest, DoneHidesThePlayAndOpensTheGradingPopUpAfterFourAndAHalfSeconds) {
    MainGameLayer* layer = startLevelReady(0);
    ASSERT_NE(layer, nullptr);
    applySteps(*layer, levelZeroLook());
    game::TargetLayer* panel = layer->targetPanel();
    ASSERT_NE(panel, nullptr);
    // The panel has to be small and at rest before the tap. A panel still moving would already be
    // busy and spoil the check made after it.
    ASSERT_FALSE(panel->isEnlargeStatus());
    // Taken while the button is shown, so that the second tap can hit the same place once it is
    // hidden.
    const Vec2 doneAt = centreOf(layer->doneButton());

    tap(doneAt);
    EXPECT_FALSE(layer->sideMenu()->isVisible());
    EXPECT_FALSE(layer->doneMenu()->isVisible());
    EXPECT_TRUE(layer->toolsView()->isBarDown());
    EXPECT_TRUE(layer->isTouchEnabled()) << "copy mode keeps its touches";
    EXPECT_FALSE(panel->isVisible());
    // The panel is hidden but marked busy, and that mark is what holds back the back key during
    // the grading.
    EXPECT_TRUE(panel->isBusy());
    auto* particles = childOf<engine::ParticleSystem>(layer);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->zOrder(), 988);
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());

    runFor(0.5);
    tap(doneAt); // hidden now: graded once
    EXPECT_EQ(playedKey("Freemode:002"), 1u);

    // With the 0.5 s before, this is 4.4 s after the tap, still too early. The next 0.2 s pass the
    // 4.5 s mark.
    runFor(3.9);
    EXPECT_EQ(countOf<game::GradeLayer>(layer), 0u);
    runFor(0.2);
    auto* grade = childOf<game::GradeLayer>(layer);
    ASSERT_NE(grade, nullptr) << "4.5 s after done";
    EXPECT_EQ(grade->zOrder(), 999);
    EXPECT_EQ(grade->level(), 0);
    // The pop-up gets the level and the stars from the play scene: the whole look meets all three
    // checks.
    EXPECT_EQ(grade->stars(), 3);
    EXPECT_NE(grade->playerThumbnail(), nullptr) << "it shows the model";
    EXPECT_NE(grade->targetThumbnail(), nullptr);

    // The panel is held busy for 8 s more, during which the back key does nothing.
    runFor(7.8);
    EXPECT_TRUE(panel->isBusy());
    engine::Director::instance().dispatchBackKey();
    EXPECT_FALSE(layer->isLeaving());
    runFor(0.3);
    EXPECT_FALSE(panel->isBusy());
    // The back key pressed during the hold is dropped, not kept for later: the scene does not
    // leave once the panel is free.
    EXPECT_FALSE(layer->isLeaving());
}

TEST_F(CopyModeTest, TheBackKeyWaitsWhileTheTargetPanelIsLargeOrMoving) {
    MainGameLayer* layer = startLevel(2);
    ASSERT_NE(layer, nullptr);
    game::TargetLayer* panel = layer->targetPanel();
    ASSERT_NE(panel, nullptr);

    engine::Director::instance().dispatchBackKey(); // large at first: the panel shrinks
    // The first press is used up by the panel and starts no way out.
    EXPECT_FALSE(layer->isLeaving());
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    // Long enough for the shrink to be under way, too short for it to finish.
    runFor(0.2);
    ASSERT_TRUE(panel->isBusy());
    engine::Director::instance().dispatchBackKey(); // shrinking
    EXPECT_FALSE(layer->isLeaving());

    runFor(3.0);
    ASSERT_FALSE(panel->isEnlargeStatus());
    ASSERT_FALSE(panel->isBusy());
    // Both earlier presses are left out of the button sound counted below.
    audio().clearCalls();
    engine::Director::instance().dispatchBackKey();
    EXPECT_TRUE(layer->isLeaving());
    // Leaving puts a loading layer into the same scene, and the start layer later appears there
    // too, so scene_ stays usable to the end.
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 1u);
    EXPECT_EQ(playedKey("Common:button02"), 1u);
    runFor(3.5);
    EXPECT_NE(childOf<game::StartLayer>(scene_), nullptr);
}

TEST_F(CopyModeTest, TheWayInGoesThroughTheCurtainIntoTheLevelAndRefusesOtherLevels) {
    // 5 is a real level, 18 is one past the last, and -3 lies below the first.
    for (int level : {5, 18, -3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::Scene* scene = MainGameLayer::createCopyModeScene(level);
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
        runFrames(1);
        // The helpers work on scene_, so it has to follow the scene that now runs in place of the
        // fixture's own.
        scene_ = engine::Director::instance().runningScene();
        // Time for the curtain to finish and hand over to the play scene.
        runFor(3.4);
        auto* layer = childOf<MainGameLayer>(scene_);
        ASSERT_NE(layer, nullptr);
        const bool real = level == 5;
        // An unknown number does not fail: the player lands in free mode, which has no target
        // panel, and the log names the refused level.
        EXPECT_EQ(layer->levelIdx(), real ? 5 : MainGameLayer::kFreeModeLevel);
        EXPECT_EQ(layer->targetPanel() != nullptr, real);
        EXPECT_TRUE(layer->isBackKeyEnabled());
        if (!real) {
            EXPECT_TRUE(logged("there is no level " + std::to_string(level)));
        }
    }
}

TEST_F(CopyModeTest, TheExportWritesTheModelPictureAndTheCheckFileOfARealLevelOnly) {
    MainGameLayer* layer = startLevelReady(0);
    ASSERT_NE(layer, nullptr);
    applySteps(*layer, levelZeroLook());
    runFor(4.0); // the change sparkles burn out
    // Kept because the export has to place the model for its picture and must put it back exactly.
    const Vec2 anchor = layer->model()->anchorPoint();
    const Vec2 place = layer->model()->position();

    // The scene runs level 0 but exports as level 6: the argument names the files, not the level
    // being played.
    ASSERT_TRUE(layer->outputConfirmOK(6));
    EXPECT_EQ(layer->model()->anchorPoint(), anchor);
    EXPECT_EQ(layer->model()->position(), place);
    engine::Image picture;
    ASSERT_TRUE(picture.loadFile(dataDir() + "check6.png"));
    // The picture has the size of the whole design, 768 × 1152, whatever space the model takes up.
    EXPECT_EQ(picture.width(), 768);
    EXPECT_EQ(picture.height(), 1152);
    EXPECT_EQ(picture.pixel(4, 4).a, 0) << "transparent round the model";
    EXPECT_GT(picture.pixel(384, 1140).a, 200) << "the model stands on the bottom edge, centred";
    ASSERT_TRUE(std::filesystem::exists(dataDir() + "check6.plist"));

    // The exported look earns all its stars as level 6 (found through the writable folder).
    auto& files = engine::FileUtils::instance();
    std::vector<std::string> paths = files.searchPaths();
    // The writable folder goes to the front, so the file just exported is found before any check
    // file of the same name among the assets.
    paths.insert(paths.begin(), dataDir());
    files.setSearchPaths(paths);
    EXPECT_EQ(layer->model()->checkPointResult(6), 3);

    // One below the first level, one past the last and one far beyond. A refusal must leave
    // neither file behind.
    for (int level : {-1, 18, 99}) {
        EXPECT_FALSE(layer->outputConfirmOK(level)) << level;
        EXPECT_FALSE(std::filesystem::exists(dataDir() + "check" + std::to_string(level) + ".png"));
        EXPECT_FALSE(std::filesystem::exists(dataDir() + "check" + std::to_string(level) + ".plist"));
    }
}

TEST_F(CopyModeTest, TheExportPopUpConfirmsThroughThePlayScene) {
    std::vector<std::string> messages;
    // Catches the message in a local list in place of a real box. The list is captured by
    // reference, which is why TearDown has to clear the handler.
    game::OutputConfirm::setMessageBox(
        [&](const std::string& text, const std::string& title) { messages.push_back(title + ": " + text); });
    MainGameLayer* layer = startLevelReady(3);
    ASSERT_NE(layer, nullptr);

    layer->exportModelInfo();
    game::OutputConfirm* popUp = layer->outputConfirm();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->zOrder(), 181818);
    // The pop-up reports back to the play scene, which does the actual export.
    EXPECT_EQ(popUp->delegate(), layer);
    // With 4 in the box and level 3 running, the files checked at the end carry the number 3.
    popUp->levelEdit()->setText("4");
    runFor(0.3);

    // Drawn over the scene: the veil darkens it, the orange box stands in the middle, the two
    // items below it.
    engine::RefPtr<engine::RenderTexture> canvas(engine::RenderTexture::create(768, 1152));
    // Cleared to opaque black, so anything bright in the picture was drawn by the scene.
    canvas->beginWithClear(0, 0, 0, 1);
    scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    const engine::Image shot = canvas->newImage();
    // Only when the variable names a folder is the picture copied there for someone to look at.
    // The checks do not depend on it.
    if (const char* folder = std::getenv("BELVORA_TEST_SHOTS")) {
        canvas->saveToFile("export_popup.png");
        std::filesystem::copy_file(dataDir() + "export_popup.png", std::string(folder) + "/export_popup.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Scene heights count from the bottom and image rows from the top, hence 1152 minus the
    // height. The point lies 80 left of the scene's middle.
    const engine::Color4B box = shot.pixel(384 - 80, 1152 - 576);
    const engine::Color4B corner = shot.pixel(20, 1152 - 300);
    EXPECT_GT(box.r, 150) << "the orange box";
    EXPECT_LT(corner.r, 120) << "the veil";
    // Counts bright pixels in a strip 130 to 170 below the middle and 130 to either side. Asking
    // for more than 100 shows that text is there without depending on the exact shape of the
    // letters.
    int light = 0; // the label pixels of both items
    for (int x = 384 - 130; x <= 384 + 130; ++x)
        for (int y = 1152 - 576 + 130; y <= 1152 - 576 + 170; ++y) light += shot.pixel(x, y).r > 200;
    EXPECT_GT(light, 100);

    // Called directly, as the item would do when tapped, so the test does not depend on where the
    // item stands.
    popUp->callBackForokBtn();
    // Exactly one message, and it reports success: title first, then the text, as the handler
    // above joins them.
    EXPECT_EQ(messages, std::vector<std::string>{"成功: 输出成功"});
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "check3.plist"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "check3.png"));
    runFor(0.3);
    // After a confirmed export the pop-up closes by itself, and the layer no longer hands it out.
    EXPECT_EQ(layer->outputConfirm(), nullptr);
}

} // namespace
