// The look as a check file: export, the key-by-key and picture-by-picture score, and what bad
// check files do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "game/model/CheckFile.h"
#include "game/model/LookScore.h"
#include "game/model/ModelSprite.h"
#include "game/model/PictureCheck.h"
#include "game/support/GameGlTest.h"
#include "game/support/GameTest.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::Vec2;
using game::CheckFile;
using game::ModelSprite;

// Middle of the mouth in the model's own coordinates; brushLips sweeps 52 to either side of it and
// 28 above and below.
constexpr Vec2 kLips{380, 569};

// Gives a test its own folder, searched before the built data, so a check file or picture written
// by writeCheck or exportModelData is the one checkPointResult reads back. Log lines are collected
// as well, because several outcomes share a score of 0 and differ just in what was logged.
class ModelLookTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("belvora-look-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        // File names are appended directly to data_, so it has to end in a slash.
        data_ = (root_ / "data").string() + "/";
        // The writable folder is searched first, so the score reads what the export wrote.
        setUpDesignStage({data_, "image", "datalist", "particles"});
        engine::FileUtils::instance().setWritablePath(data_);
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink_ = engine::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }

    // The order matters: the log sink goes first because it points into this fixture, the models
    // are released while the stage still stands, and the folder is deleted after it has left the
    // search paths.
    void TearDown() override {
        engine::setLogSink(previousSink_);
        models_.clear();
        tearDownDesignStage();
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
        engine::FileUtils::instance().setSearchPaths({"image", "datalist", "particles"});
        std::filesystem::remove_all(root_);
    }

    // The returned reference stays valid when later calls grow models_, since the vector moves its
    // pointers and not the sprites. Tests can therefore hold several models at once.
    ModelSprite& makeModel(game::ModelSkin skin = game::ModelSkinLight) {
        models_.emplace_back(ModelSprite::createBySkin(skin));
        EXPECT_TRUE(models_.back());
        return *models_.back();
    }

    // The brush calls take world points, while the tests think in the model's own coordinates.
    Vec2 screen(const ModelSprite& model, Vec2 point) const { return model.convertToWorldSpace(point); }

    // Brushes rows of strokes of `colour` over the whole eyeshadow area (300 x 124 around
    // (379, 705)) with brush `brush`.
    void brushEyeshadow(ModelSprite& model, int brush, engine::Color3B colour) {
        model.refreshEyeshadowClip(brush);
        // The pen number follows the brush: brush 0 uses pen 11, brush 1 uses pen 12.
        model.refreshDragPen(colour, false, false, 11 + brush);
        // Fourteen rows, from y 650 to 754; the next step, 762, is past the limit.
        for (float y = 650; y <= 760; y += 8)
            model.recordEyeshadowBrush(screen(model, {235, y}), screen(model, {523, y}));
    }

    // Switches the lips to their brushed layer, then draws nine rows, dy -28 to 28 in steps of 7,
    // each 104 wide. Two models brushed with the same colour end up with matching pictures.
    void brushLips(ModelSprite& model, engine::Color3B colour) {
        model.switchLipglossRender(true, true);
        model.refreshDragPen(colour, false, false, 20);
        for (float dy = -28; dy <= 28; dy += 7)
            model.recordLipglossBrush(screen(model, kLips + Vec2{-52, dy}), screen(model, kLips + Vec2{52, dy}));
    }

    // A failed assertion here leaves just this helper; the calling test is marked as failed but
    // runs on.
    void writeCheck(int level, const ValueMap& check) {
        ASSERT_TRUE(engine::PropertyList::writeDictionary(data_ + CheckFile::fileName(level), check));
    }
    // An export and a check file for the same level share one name, so writeCheck replaces what
    // exportModelData wrote. Read the export first if its values are still needed.
    ValueMap readExport(int level) const { return engine::PropertyList::readDictionary(data_ + CheckFile::fileName(level)); }

    // Searches for part of a line in everything collected so far. Clear log_ before the call under
    // test where an earlier line could match.
    bool logged(const std::string& text) const {
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::string data_;
    std::vector<std::string> log_;
    engine::LogSink previousSink_;
    // Keeps the models alive until TearDown, as makeModel hands out plain references.
    std::vector<engine::RefPtr<ModelSprite>> models_;
};

TEST(LookScoreTest, StarsAreTheTruncatedShareOfMetChecks) {
    struct Case {
        int checks, matches, stars;
    };
    // Stars are 3 * matches / checks with the fraction dropped: 9 of 10 gives 2.7, so 2, and full
    // marks need every check met. With no checks at all the result is 0, not a division by zero.
    for (const Case c : {Case{10, 7, 2}, Case{10, 9, 2}, Case{10, 10, 3}, Case{3, 1, 1}, Case{3, 0, 0},
                         Case{1, 1, 3}, Case{0, 0, 0}}) {
        game::LookScore score;
        // The first c.matches calls count as met and the rest as missed.
        for (int i = 0; i < c.checks; ++i) score.count(i < c.matches);
        EXPECT_EQ(score.stars(), c.stars) << c.matches << " of " << c.checks;
    }
}

TEST(PictureCheckTest, PixelsAgreeWhenEveryChannelIsWithinFifteen) {
    engine::Image reference(4, 1);
    reference.fill({100, 100, 100, 200});
    engine::Image layer = reference;
    layer.setPixel(0, 0, {115, 85, 100, 215}); // on the edge of every channel: agrees
    layer.setPixel(1, 0, {100, 100, 100, 216}); // alpha one step too far
    layer.setPixel(2, 0, {84, 100, 100, 200});  // red one step too far
    // Pixel 0 and the untouched pixel 3 agree, 2 of 4. A single channel out of range, alpha
    // included, is enough to lose a pixel.
    EXPECT_FLOAT_EQ(*game::PictureCheck::similarity(reference, layer), 0.5f);
    EXPECT_FLOAT_EQ(*game::PictureCheck::similarity(reference, reference), 1.0f);
    // Pictures of different sizes, or without pixels, have no similarity at all, which is distinct
    // from a similarity of 0.
    EXPECT_FALSE(game::PictureCheck::similarity(reference, engine::Image(4, 2)));
    EXPECT_FALSE(game::PictureCheck::similarity(engine::Image(), engine::Image()));
}

TEST_F(ModelLookTest, LookKeysReadTheModelsGetters) {
    ModelSprite& model = makeModel();
    model.updateHatIdx(2);
    model.updateEarringIdx(3);
    model.updateLipgloss(5);
    model.updateClothes(7);
    EXPECT_EQ(model.getCurrentValueByKey("cp_hat"), 2);
    EXPECT_EQ(model.getCurrentValueByKey("cp_earring"), 3);
    EXPECT_EQ(model.getCurrentValueByKey("cp_lipgloss"), 5);
    EXPECT_EQ(model.getCurrentValueByKey("cp_clothes"), 7);
    EXPECT_EQ(model.getCurrentValueByKey("cp_hairType"), model.getCurrentHairTypeIdx());
    // An unknown key reads as 0 and does not fail.
    EXPECT_EQ(model.getCurrentValueByKey("cp_unknown"), 0);
    EXPECT_EQ(makeModel().getCurrentValueByKey("cp_clothes"), 4); // the first dress
}

TEST_F(ModelLookTest, PlainEntriesCountOnlyTargetsAboveZero) {
    ModelSprite& hat2 = makeModel();
    hat2.updateHatIdx(2);
    hat2.updateEarringIdx(4);
    ModelSprite& hat1 = makeModel();
    hat1.updateHatIdx(1);
    ModelSprite& bare = makeModel();

    // One entry means one check, so the score is either 3 or 0. The earrings hat2 also wears are
    // not in the file and do not matter.
    writeCheck(3, {{"cp_hat", Value("2")}});
    EXPECT_EQ(hat2.checkPointResult(3), 3);
    EXPECT_EQ(hat1.checkPointResult(3), 0);
    EXPECT_EQ(bare.checkPointResult(3), 0);

    // No hat wanted: nothing to check for a bare model, and a hat is a miss.
    writeCheck(3, {{"cp_hat", Value("0")}});
    log_.clear();
    EXPECT_EQ(bare.checkPointResult(3), 0);
    // The logged text says "initial value, ignored": a target of 0 that the model also has at 0 is
    // not counted.
    EXPECT_TRUE(logged("初始值,忽略掉"));
    EXPECT_TRUE(logged("meets 0 of 0 checks"));
    EXPECT_EQ(hat2.checkPointResult(3), 0);

    // A negative target is never counted, whatever the earrings.
    writeCheck(3, {{"cp_hat", Value("2")}, {"cp_earring", Value("-1")}});
    log_.clear();
    EXPECT_EQ(hat2.checkPointResult(3), 3);
    // The logged text says "below 0: ignored, not verified". The hat is then the sole check, 1 of
    // 1, although hat2 wears earrings 4.
    EXPECT_TRUE(logged("小于0:忽略掉，不做验证"));
    EXPECT_TRUE(logged("meets 1 of 1 checks"));
}

TEST_F(ModelLookTest, RougeAndHairColourAreMetOnlyWhileTheirFinishedPictureShows) {
    ModelSprite& model = makeModel();
    model.updateRougeIdx(3);
    writeCheck(5, {{"cp_rouge", Value("3")}});
    EXPECT_EQ(model.checkPointResult(5), 3);
    // No other rouge index is chosen here, so the drop to 0 comes from the change of layer alone.
    model.refreshRougeClip(0);
    model.switchRougeRender(true, true); // the rouge brush brings its brushed layer back
    EXPECT_EQ(model.checkPointResult(5), 0);

    // The last argument, 4, is the colour the check below asks for. The pen has to be set before
    // autoUpdateHairFinishedColor applies it.
    model.refreshfinishedDragPen(false, 21, 4);
    model.autoUpdateHairFinishedColor();
    // Replaces the rouge entry, so the rouge missed above no longer weighs on the score.
    writeCheck(5, {{"cp_hairColor", Value("4")}});
    EXPECT_EQ(model.checkPointResult(5), 3);
    model.switchHairDye(true, true); // the spray shows the sprayed hair instead
    EXPECT_EQ(model.checkPointResult(5), 0);
}

TEST_F(ModelLookTest, FinishedLipsMatchOnlyWhileTheChosenPictureIsShown) {
    // Lips are described by a nested entry: whether a finished picture shows, and which one.
    writeCheck(1, {{"cp_lipgloss", Value(ValueMap{{"isShowFinished", Value("1")}, {"curFinishedType", Value("3")}})}});
    ModelSprite& finished = makeModel();
    finished.updateLipgloss(3);
    EXPECT_EQ(finished.checkPointResult(1), 3);

    ModelSprite& other = makeModel();
    other.updateLipgloss(2);
    // This model does show a finished picture, just the wrong one. The flag earns nothing by
    // itself, or the score would be 1 of 2 checks and 1 star.
    EXPECT_EQ(other.checkPointResult(1), 0);

    ModelSprite& brushedOver = makeModel();
    brushedOver.updateLipgloss(3);
    brushLips(brushedOver, {40, 200, 90});
    // Picture 3 was chosen, but brushing afterwards put the brushed layer in its place.
    EXPECT_EQ(brushedOver.checkPointResult(1), 0);
}

TEST_F(ModelLookTest, BrushedEyeshadowIsCheckedByBrushAndByPicture) {
    ModelSprite& target = makeModel();
    brushEyeshadow(target, 1, {120, 40, 200});
    // Writes the check file for level 4 and, since the eyeshadow is brushed, its picture beside
    // it.
    ASSERT_TRUE(target.exportModelData(4));
    ASSERT_TRUE(std::filesystem::exists(data_ + "esPic_4.png"));
    const ValueMap exported = readExport(4);
    // Copied out before writeCheck overwrites the export; the saved picture stays in place for the
    // comparisons below.
    const Value eyeshadow = exported.at("cp_eyeshadow");
    EXPECT_EQ(eyeshadow.get("isShowFinished").asString(), "0");
    EXPECT_EQ(eyeshadow.get("curBrushType").asString(), "1");
    writeCheck(4, {{"cp_eyeshadow", eyeshadow}}); // the eyeshadow alone: 2 checks

    ModelSprite& same = makeModel();
    brushEyeshadow(same, 1, {120, 40, 200});
    log_.clear();
    EXPECT_EQ(same.checkPointResult(4), 3);
    EXPECT_TRUE(logged("current eyeshadow score:"));

    ModelSprite& otherColour = makeModel();
    brushEyeshadow(otherColour, 1, {250, 220, 40});
    // One of two checks gives 1.5, cut to 1 star.
    EXPECT_EQ(otherColour.checkPointResult(4), 1); // brush met, picture missed

    // Brush 2 over the same picture: the brush is a miss.
    ValueMap otherBrush = eyeshadow.asValueMap();
    otherBrush["curBrushType"] = Value("2");
    writeCheck(4, {{"cp_eyeshadow", Value(otherBrush)}});
    EXPECT_EQ(same.checkPointResult(4), 1);

    // An eyeshadow that shows a finished picture when brushing was wanted misses.
    writeCheck(4, {{"cp_eyeshadow", eyeshadow}});
    ModelSprite& finished = makeModel();
    finished.refreshEyeshadowIdx(2);
    EXPECT_EQ(finished.checkPointResult(4), 0);
}

TEST_F(ModelLookTest, AMissingOrMisfitReferencePictureIsAMissNotACrash) {
    // A level past the built ones, so no built reference picture stands in.
    ModelSprite& target = makeModel();
    brushLips(target, {200, 30, 120});
    ASSERT_TRUE(target.exportModelData(42));
    // With the lips as the sole entry, the result hangs on the picture: 3 stars or none.
    writeCheck(42, {{"cp_lipgloss", readExport(42).at("cp_lipgloss")}});
    ModelSprite& same = makeModel();
    brushLips(same, {200, 30, 120});
    EXPECT_EQ(same.checkPointResult(42), 3);

    // Far smaller than the exported layer, so the two cannot be compared and the check counts as
    // missed.
    engine::Image small(8, 8);
    small.fill({200, 30, 120, 255});
    ASSERT_TRUE(small.saveToFile(data_ + "lipPic_42.png"));
    log_.clear();
    EXPECT_EQ(same.checkPointResult(42), 0);
    EXPECT_TRUE(logged("lipPic_42.png is 8x8"));

    std::filesystem::remove(data_ + "lipPic_42.png");
    // Makes the file lookup start afresh, so the deleted picture is not found through a remembered
    // path.
    engine::FileUtils::instance().purgeCachedEntries();
    log_.clear();
    EXPECT_EQ(same.checkPointResult(42), 0);
    EXPECT_TRUE(logged("lipPic_42.png is missing"));

    // Lips that were never brushed keep the skin's lip colour: a miss against the brushed target.
    ASSERT_TRUE(target.exportModelData(42));
    writeCheck(42, {{"cp_lipgloss", readExport(42).at("cp_lipgloss")}});
    EXPECT_EQ(makeModel().checkPointResult(42), 0);
}

TEST_F(ModelLookTest, BadCheckFilesGiveZeroStarsWithALogLine) {
    // A level the build has no check file for.
    ModelSprite& model = makeModel();
    model.updateHatIdx(2);
    EXPECT_EQ(model.checkPointResult(40), 0);
    EXPECT_TRUE(logged("no check file check40.plist"));

    std::FILE* file = std::fopen((data_ + "check40.plist").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<plist><dict><key>cp_hat</key><string>2", file); // cut off mid-write
    std::fclose(file);
    // The call above looked for this file when it did not exist yet; the purge lets the next one
    // find it.
    engine::FileUtils::instance().purgeCachedEntries();
    EXPECT_EQ(model.checkPointResult(40), 0);
    EXPECT_TRUE(logged("check40.plist cannot be read"));

    // Damaged values are left out; the sound ones still count.
    writeCheck(40, {{"cp_hat", Value("2")},
                   {"cp_earring", Value("two")},
                   {"cp_necklace", Value("")},
                   {"cp_clothes", Value(7)},
                   {"cp_pupil", Value(engine::ValueVector{Value("1")})},
                   {"cp_eyelash", Value(ValueMap{{"isShowFinished", Value("0")}})}});
    log_.clear();
    EXPECT_EQ(model.checkPointResult(40), 1); // the hat met; the eyelash entry without a brush missed
    EXPECT_TRUE(logged("cp_earring holds \"two\", not a number"));
    // Of six entries two are counted, the hat and the eyelash. Left out are the word, the empty
    // text, the list, and the clothes value, which is a number where a text is expected.
    EXPECT_TRUE(logged("meets 1 of 2 checks"));
}

TEST_F(ModelLookTest, ToolPagesDecideFromWhichLevelAToolIsAvailable) {
    // The level is the page's minShowLevel less one, as levels here count from 0: eyeshadow's 3
    // becomes 2. An unknown tool such as 999 gives 0.
    struct Case {
        int type, level;
    };
    // minShowLevel counts from 1: lips from 1, eyeshadow 3, eyelash 5, eyebrow 7, clothes 9, dye 12.
    for (const Case c : {Case{56, 0}, Case{51, 0}, Case{53, 2}, Case{54, 4}, Case{55, 6}, Case{62, 8},
                         Case{21, 11}, Case{999, 0}})
        EXPECT_EQ(ModelSprite::getMinShowLevelNub(c.type), c.level) << "tool " << c.type;

    // This file hides the built toolsSort.plist because data_ is searched first. Its pages value
    // is a text instead of a list, so tool 53, which gave 2 above, falls back to 0.
    ASSERT_TRUE(engine::PropertyList::writeDictionary(data_ + "toolsSort.plist", {{"pages", Value("none")}}));
    engine::FileUtils::instance().purgeCachedEntries();
    EXPECT_EQ(ModelSprite::getMinShowLevelNub(53), 0);
}

TEST_F(ModelLookTest, ExportLeavesOutThePagesNotYetShown) {
    ModelSprite& model = makeModel();
    const std::vector<std::string> always = {"cp_pupil", "cp_faceFlower", "cp_hat", "cp_earring", "cp_necklace"};
    struct Case {
        int level;
        std::vector<std::string> extra;
    };
    // The levels sit around the thresholds of the previous test: eyeshadow joins at 2, eyelash at
    // 4, eyebrow at 6, clothes at 8 and hair colour at 11.
    const Case cases[] = {
        {0, {"cp_rouge", "cp_lipgloss", "cp_hairType"}},
        {2, {"cp_rouge", "cp_lipgloss", "cp_hairType", "cp_eyeshadow"}},
        {8, {"cp_rouge", "cp_lipgloss", "cp_hairType", "cp_eyeshadow", "cp_eyelash", "cp_eyebrow", "cp_clothes"}},
        {17, {"cp_rouge", "cp_lipgloss", "cp_hairType", "cp_eyeshadow", "cp_eyelash", "cp_eyebrow", "cp_clothes",
              "cp_hairColor"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(model.exportModelData(c.level));
        std::vector<std::string> keys;
        for (const auto& entry : readExport(c.level)) keys.push_back(entry.first);
        std::vector<std::string> wanted = always;
        wanted.insert(wanted.end(), c.extra.begin(), c.extra.end());
        // The exported keys are read in the map's sorted order, so the expected list is sorted to
        // match.
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(keys, wanted) << "level " << c.level;
    }
    // Every value is a text; the bare lips show their brushed layer, so their picture is saved.
    const ValueMap check = readExport(0);
    for (const char* key : {"cp_hat", "cp_pupil", "cp_rouge", "cp_hairType"})
        EXPECT_TRUE(check.at(key).isString()) << key;
    EXPECT_EQ(check.at("cp_lipgloss").get("isShowFinished").asString(), "0");
    // Unlike brushed eyeshadow, brushed lips record no brush type.
    EXPECT_FALSE(check.at("cp_lipgloss").asValueMap().count("curBrushType"));
    EXPECT_TRUE(std::filesystem::exists(data_ + "lipPic_0.png"));
    // Level 0 comes before the eyeshadow page, so neither its key nor its picture is exported.
    EXPECT_FALSE(std::filesystem::exists(data_ + "esPic_0.png"));
}

TEST_F(ModelLookTest, AFullLookRoundTripsToThreeStarsAndABareModelScoresLess) {
    // Target and copy go through the same calls in the same order, mixing plain items, finished
    // pictures and brushed layers.
    const auto dress = [this](ModelSprite& model) {
        model.updateHatIdx(3);
        model.updateNecklaceIdx(2);
        model.updateClothes(6);
        model.updatePupil(5);
        model.updateHairType(4);
        model.refreshfinishedDragPen(false, 21, 2);
        model.autoUpdateHairFinishedColor();
        model.updateRougeIdx(2);
        model.updateEyelashIdx(3);
        brushLips(model, {220, 40, 90});
        brushEyeshadow(model, 0, {60, 120, 220});
    };
    ModelSprite& target = makeModel();
    dress(target);
    // Level 17 is past the thresholds tested above, so hair colour and clothes are in the export
    // too.
    ASSERT_TRUE(target.exportModelData(17));
    ModelSprite& copy = makeModel();
    dress(copy);
    EXPECT_EQ(copy.checkPointResult(17), 3);
    EXPECT_EQ(target.checkPointResult(17), 3);
    // A single miss is enough to fall below 3, because the fraction is dropped.
    EXPECT_LT(makeModel().checkPointResult(17), 3);
}

} // namespace
