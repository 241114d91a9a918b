// The princess model against the real engine on the headless context: layers and items, paint
// areas read back pixel by pixel, hair composition and the whole-hair dye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/ColorSprite.h"
#include "game/support/GameGlTest.h"
#include "game/support/GameTest.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Vec2;
using game::ModelSprite;
using testsupport::colorNear;

// The model stands centred on the 768-point design width: model x + 4 is the screen x.
constexpr Vec2 kModelToScreen{4, 0};

// Copies the whole pixel buffer into a vector so that EXPECT_EQ can compare two pictures byte for
// byte. Only the bytes are compared, not width and height, so both pictures must come from
// canvases of the same size.
std::vector<uint8_t> bytes(const Image& image) { return {image.data(), image.data() + image.byteSize()}; }

class ModelSpriteTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        audio_ = setUpDesignStage();
    }

    void TearDown() override {
        scene_.reset();
        model_.reset();
        tearDownDesignStage();
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }

    // Replaces the model the fixture holds, so a reference from an earlier call must not be used
    // after a new one unless something else keeps that model alive. EXPECT is used because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    ModelSprite& makeModel(game::ModelSkin skin = game::ModelSkinMedium) {
        model_ = ModelSprite::createBySkin(skin);
        EXPECT_TRUE(model_);
        return *model_;
    }

    // Puts the model into a running scene so that its actions and particles advance.
    void runScene() {
        // The scene must be running before frames are counted; tests that only paint and read back
        // canvases skip this and never advance time.
        scene_ = engine::Scene::create();
        scene_->addChild(model_);
        engine::Director::instance().runWithScene(scene_);
        runFrames(1);
    }
    // Advances the engine by 1/60 s per pass, so 30 frames are half a second of action time.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(1.0 / 60.0);
    }

    // Needed for the stroke and hair-release calls, which take screen points, whereas child
    // positions and canvas centres are in model points. The lip centre (380, 569) becomes (384,
    // 569).
    static Vec2 screen(Vec2 model) { return model + kModelToScreen; }

    // The pixel of `canvas` under a model point, for a canvas whose centre sits at `centre`.
    static Color4B at(const game::ModelCanvas& canvas, Vec2 centre, Vec2 model) {
        // Model y grows upwards but image rows count from the top, hence the flip at the end. For
        // the 112 x 64 lip canvas at (380, 569) the lower left corner is (324, 537), so the centre
        // gives x 56, height 32 and row 64 - 1 - 32 = 31. The point must lie inside the canvas, as
        // there is no range check.
        const Image image = canvas.pixels();
        const engine::Size size = canvas.size();
        const int x = int(model.x - (centre.x - size.width / 2));
        const int yUp = int(model.y - (centre.y - size.height / 2));
        return image.pixel(x, image.height() - 1 - yUp);
    }

    // Picks `colour` on a brush of tool `type`, as the details table does.
    void pickBrush(int type, Color3B colour, bool clear = false) { model_->refreshDragPen(colour, clear, false, type); }

    // The mean colour of the model, drawn as the play scene shows it, over the opaque part of
    // `clip` (laid with its centre at the model point `centre`) that lies within `reach` points
    // of the model line from `from` to `to`.
    Color4B meanOverClip(ModelSprite& model, const Image& clip, Vec2 centre, Vec2 from, Vec2 to, float reach) {
        // The model is drawn on opaque white, so places it leaves transparent count as white in
        // the mean, both before and after a stroke.
        engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(1, 1, 1, 1);
        // An identity transform leaves only the model's own position in effect, which is what
        // makes the fixed offset in screen() valid for this canvas.
        model.visit(renderer(), engine::AffineTransform::identity());
        canvas->end();
        const Image shown = canvas->newImage();
        // Lower left corner of the clip in screen points; the clip is laid by its centre, so half
        // its size is taken off.
        const Vec2 corner = screen(centre) - Vec2{clip.width() / 2.0f, clip.height() / 2.0f};
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = 0; y < clip.height(); ++y)
            for (int x = 0; x < clip.width(); ++x) {
                // Soft edge pixels below half opacity are left out, since paint there is too faint
                // to say much about the stroke.
                if (clip.pixel(x, y).a < 128) continue;
                // Clip row 0 is the top, so the row is turned into a height above the clip's lower
                // edge before the corner is added.
                const int sx = int(corner.x) + x, syUp = int(corner.y) + clip.height() - 1 - y;
                const Vec2 point = Vec2{float(sx), float(syUp)} - kModelToScreen;
                const Vec2 along = to - from;
                // Projects the pixel onto the stroke and clamps to its ends, so the measured area
                // is a band with rounded ends instead of an endless line. The two ends must
                // differ, or the division is by zero.
                const float t = std::clamp((point - from).dot(along) / along.dot(along), 0.0f, 1.0f);
                if (point.distance(from + along * t) > reach) continue;
                const Color4B p = shown.pixel(sx, shown.height() - 1 - syUp);
                sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
                ++count;
            }
        // An empty selection means the clip, its centre and the stroke do not overlap, which is an
        // error in the test data. The early return below then avoids dividing by zero.
        EXPECT_GT(count, 0);
        if (count == 0) return {};
        return {uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count), 255};
    }

    // The model's change effects and sparkles now (her delight's twinkle is not one of them).
    static int effects(const ModelSprite& model) {
        int n = 0;
        for (engine::Node* child : model.children()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }

    // True once the keyed sound controller has been asked for `key`.
    static bool soundAsked(const std::string& key) { return game::VXAudio::sound.conParams().count(key) > 0; }
    // Counts plain effects that reached the silent backend. Keyed sounds are looked up through
    // soundAsked instead, so a test for complete silence has to check both.
    int effectPlays() const { return int(audio_->callsOf(engine::AudioOperation::PlayEffect).size()); }

    // Also the target of pickBrush, so a brush is picked on the most recently made model.
    engine::RefPtr<ModelSprite> model_;
    engine::RefPtr<engine::Scene> scene_;
    // Not owned: the audio player holds the backend, and this pointer is good only while that
    // backend stays installed.
    engine::SilentAudioBackend* audio_ = nullptr;
};

// Centres of the paint areas in model points. They serve both as expected layer positions and as
// the centre argument of at(), so a wrong value here shifts each pixel that is read.
constexpr Vec2 kLips{380, 569}, kRouge{380, 641}, kEyeshadow{379, 705}, kEyebrow{379, 762}, kFoundation{381, 708};
// Lip colour of the medium skin before any paint; the reference canvases below are cleared to the
// same three values.
constexpr Color4B kMediumLip{243, 108, 104, 255};

// --- Layers, skins and items ---------------------------------------------------------------

TEST_F(ModelSpriteTest, NewModelStandsOnTheBottomCentreWithTheSkinDefaults) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    EXPECT_EQ(model.getSkinType(), game::ModelSkinMedium);
    // Half of the 760 x 1100 content size is (380, 550), so the model's left edge falls at screen
    // x 4 and its lower edge at 0. This is where the offset used by screen() comes from.
    EXPECT_EQ(model.position(), (Vec2{384, 550}));
    EXPECT_EQ(model.contentSize(), (engine::Size{760, 1100}));
    EXPECT_EQ(model.getCurrentClothesIdx(), 4);
    EXPECT_EQ(model.getCurrentHatIdx(), 0);
    EXPECT_EQ(model.getCurrentPupilIdx(), 0);
    EXPECT_EQ(model.getCurrentHairTypeIdx(), 1);
    EXPECT_EQ(model.getCurrentHairColorIdx(), 0);
    EXPECT_TRUE(model.isShowHairColorFinished());
    ASSERT_NE(model.getHairSprite(), nullptr);
    EXPECT_EQ(model.getHairSprite()->position(), (Vec2{385, 789}));
    // Lip, eyebrow and eyelash are built with the first skin; the others wait for their brush.
    EXPECT_TRUE(model.lipLayer() && model.eyebrowLayer() && model.eyelashLayer());
    EXPECT_FALSE(model.rougeLayer() || model.eyeshadowLayer() || model.foundationLayer());
    EXPECT_TRUE(model.isLipRenderShown());
    EXPECT_TRUE(model.isEyebrowRenderShown());
    EXPECT_TRUE(model.isEyelashRenderShown());

    // One expected row per child; the pointers are borrowed from the model and are valid only
    // while it lives.
    struct Child {
        const char* name;
        engine::Node* node;
        int z;
        Vec2 position;
    };
    // The z values fix the drawing order: back hair at 1 and 2 lies behind the clothes at 5, the
    // face layers run from 10 to 60, and the top hair at 300 and 301 covers them.
    const Child children[] = {
        {"clothes", model.getClothesSprite(), 5, {380, 0}},
        {"lip layer", model.lipLayer().texture.get(), 10, kLips},
        {"lip sparkle", model.lipHighlightLayer().texture.get(), 12, kLips},
        {"eyelash layer", model.eyelashLayer().texture.get(), 50, {379.5f, 703}},
        {"eyebrow layer", model.eyebrowLayer().texture.get(), 60, kEyebrow},
        {"eyes", model.getEyeAnimation(), 40, {380, 691}},
        {"hair", model.getHairSprite(), 1, {385, 789}},
        {"hair highlight", model.getHairHighlight(), 2, {385, 789}},
        {"hair top", model.getHairTopSprite(), 300, {385, 789}},
        {"hair top highlight", model.getHairTopHighlight(), 301, {385, 789}},
    };
    for (const Child& child : children) {
        // A missing child ends the test here, before the checks below would follow a null pointer.
        ASSERT_NE(child.node, nullptr) << child.name;
        EXPECT_EQ(child.node->parent(), &model) << child.name;
        EXPECT_EQ(child.node->zOrder(), child.z) << child.name;
        EXPECT_EQ(child.node->position(), child.position) << child.name;
    }
}

// Built a part at a time (as a screen behind the curtain builds it), the model draws the same
// pixels, with the same children, as one built at once; a finished model builds nothing more.
TEST_F(ModelSpriteTest, AModelBuiltInStepsIsTheModelBuiltAtOnce) {
    auto drawn = [&](ModelSprite& model) {
        engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(1, 1, 1, 1);
        model.visit(renderer(), engine::AffineTransform::identity());
        canvas->end();
        const Image image = canvas->newImage();
        return std::vector<uint8_t>(image.data(), image.data() + image.byteSize());
    };
    for (const game::ModelSkin skin : {game::ModelSkinMedium, game::ModelSkinNone}) {
        SCOPED_TRACE(int(skin));
        engine::RefPtr<ModelSprite> whole = ModelSprite::createBySkin(skin);
        engine::RefPtr<ModelSprite> stepped = ModelSprite::createToBuildInSteps(skin);
        ASSERT_TRUE(whole && stepped);
        int steps = 1;
        while (stepped->buildStep()) ++steps;
        EXPECT_EQ(steps, 5);
        EXPECT_FALSE(stepped->buildStep());
        EXPECT_FALSE(whole->buildStep()) << "a model built at once has no steps left";
        EXPECT_EQ(stepped->children().size(), whole->children().size());
        EXPECT_EQ(stepped->position(), whole->position());
        EXPECT_EQ(stepped->hairLayer().size().width, whole->hairLayer().size().width);
        EXPECT_TRUE(drawn(*stepped) == drawn(*whole));
    }
}

TEST_F(ModelSpriteTest, ItemsAreExchangedByIndexAndARepeatedIndexChangesNothing) {
    ModelSprite& model = makeModel();
    const int bare = effects(model);
    model.updateHatIdx(2);
    ASSERT_NE(model.getHatSprite(), nullptr);
    EXPECT_EQ(model.getHatSprite()->parent(), &model);
    EXPECT_EQ(model.getHatSprite()->zOrder(), 350);
    EXPECT_EQ(model.getHatSprite()->position(), (Vec2{381, 941}));
    EXPECT_EQ(effects(model), bare + 1); // the hat's change effect
    model.updateHatIdx(2);
    EXPECT_EQ(effects(model), bare + 1);
    model.updateHatIdx(0);
    EXPECT_EQ(model.getHatSprite(), nullptr);
    EXPECT_EQ(model.getCurrentHatIdx(), 0);
    model.updateHatIdx(0);
    EXPECT_EQ(effects(model), bare + 1); // only the effect of the first choice is left

    model.updateEarringIdx(3);
    ASSERT_TRUE(model.getLeftEarring() && model.getRightEarring());
    EXPECT_EQ(model.getLeftEarring()->anchorPoint(), (Vec2{0.516f, 0.787f}));
    EXPECT_EQ(model.getLeftEarring()->opacity(), 0); // the swing starts by fading in
    model.updateEarringIdx(0);
    EXPECT_FALSE(model.getLeftEarring() || model.getRightEarring());

    model.updateClothes(0);
    EXPECT_EQ(model.getCurrentClothesIdx(), 4);
    model.updateClothes(7);
    EXPECT_EQ(model.getCurrentClothesIdx(), 7);
    model.updateClothes(0);
    EXPECT_NE(model.getClothesSprite(), nullptr); // the first dress is never taken off
}

TEST_F(ModelSpriteTest, PupilZeroIsRebuiltEveryTimeAndAChosenPupilOnlyOnce) {
    ModelSprite& model = makeModel();
    const int before = effects(model);
    model.updatePupil(0);
    EXPECT_EQ(effects(model), before); // the skin's own pupil comes without effects
    model.updatePupil(3);
    EXPECT_EQ(effects(model), before + 2);
    model.updatePupil(3);
    EXPECT_EQ(effects(model), before + 2);
    EXPECT_EQ(model.getCurrentPupilIdx(), 3);
}

TEST_F(ModelSpriteTest, SkinChangeKeepsPaintedAreasAndRepaintsTheOthers) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    EXPECT_TRUE(colorNear(at(model.lipCanvas(), kLips, kLips), kMediumLip));
    model.updateSkin(game::ModelSkinDark, true);
    EXPECT_TRUE(colorNear(at(model.lipCanvas(), kLips, kLips), {154, 50, 47, 255}));
    EXPECT_TRUE(colorNear(at(model.eyebrowCanvas(), kEyebrow, kEyebrow), {91, 21, 29, 255}));

    // The stroke runs 40 points straight through the lip centre, so the pixel read afterwards is
    // certain to be covered by a stamp.
    pickBrush(20, {40, 200, 90});
    model.recordLipglossBrush(screen(kLips - Vec2{20, 0}), screen(kLips + Vec2{20, 0}));
    const Color4B painted = at(model.lipCanvas(), kLips, kLips);
    // The wide tolerance of 20 makes sure the paint is clearly different from the dark lip colour;
    // otherwise the check after the next skin change could pass without any paint being kept.
    EXPECT_FALSE(colorNear(painted, {154, 50, 47, 255}, 20));
    // The lips were painted and keep their paint, while the untouched eyebrows take the light
    // skin's colour. The model decides this for each area, not for the whole face.
    model.updateSkin(game::ModelSkinLight, true);
    EXPECT_TRUE(colorNear(at(model.lipCanvas(), kLips, kLips), painted));
    EXPECT_TRUE(colorNear(at(model.eyebrowCanvas(), kEyebrow, kEyebrow), {209, 118, 95, 255}));
    EXPECT_EQ(model.getCurrentPupilIdx(), 0);
}

TEST_F(ModelSpriteTest, ParticlesZeroStopsTheRunningOnes) {
    ModelSprite& model = makeModel();
    model.refreshParticleByIdx(6);
    engine::ParticleSystem* particles = model.getModelParticle();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->position(), (Vec2{380, 550}));
    EXPECT_EQ(particles->zOrder(), 1000);
    // Holds a second reference, so the system can still be asked whether it is active after the
    // model has let go of it.
    engine::RefPtr<engine::ParticleSystem> keep = particles;
    model.refreshParticleByIdx(0);
    EXPECT_FALSE(keep->isActive());
    EXPECT_EQ(model.getModelParticle(), nullptr);
}

// Falling particles start at the visible top and rising ones at the visible bottom on every
// screen shape: 9:16 as it always was, a 3:4 tablet shows 64 points more at the top, a 9:21
// phone 180 points less (its visible area reaches 180 points past the design's top and bottom).
TEST_F(ModelSpriteTest, ParticlesStartAtTheVisibleEdgeOnEveryScreenShape) {
    struct Shape { engine::Size frame; float top, bottom; };
    const Shape shapes[] = {
        {{768, 1024}, 1088, 64}, {{720, 1280}, 1152, 0}, {{720, 1560}, 1278, -126}, {{720, 1680}, 1332, -180}};
    struct Effect { int idx; char edge; };  // t: visible top, b: visible bottom, m: her middle
    const Effect effects[] = {{1, 't'}, {11, 't'}, {7, 'b'}, {16, 'b'}, {6, 'm'}};
    for (const Shape& shape : shapes) {
        engine::Director::instance().setFrameSize(shape.frame);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        ModelSprite& model = makeModel();
        for (const Effect& effect : effects) {
            SCOPED_TRACE(testing::Message() << shape.frame.width << "x" << shape.frame.height << " particles "
                                            << effect.idx);
            model.refreshParticleByIdx(effect.idx);
            engine::ParticleSystem* particles = model.getModelParticle();
            ASSERT_NE(particles, nullptr);
            const float expected = effect.edge == 't' ? shape.top : effect.edge == 'b' ? shape.bottom : 550;
            EXPECT_FLOAT_EQ(particles->position().x, 380);
            EXPECT_NEAR(particles->position().y, expected, 0.01f);
            EXPECT_NEAR(model.convertToWorldSpace(particles->position()).x,
                        engine::Director::instance().visibleRect().midX(), 0.01f);
        }
    }
}

// --- Strokes -------------------------------------------------------------------------------

TEST_F(ModelSpriteTest, StrokesOfOnePointOrLessPaintNothingAndOneAndAHalfStampOnceAtPrev) {
    ModelSprite& model = makeModel();
    pickBrush(20, {30, 30, 220});
    const Image untouched = model.lipCanvas().pixels();
    // The lengths tried are 1 and about 0.85 (0.6 in both directions), and neither paints. The
    // 1.5-point stroke further down does, so the length has to be more than one point.
    model.recordLipglossBrush(screen(kLips), screen(kLips + Vec2{1, 0}));
    model.recordLipglossBrush(screen(kLips), screen(kLips + Vec2{0.6f, 0.6f}));
    EXPECT_EQ(bytes(model.lipCanvas().pixels()), bytes(untouched));
    // A stroke that is too short must not start the brush sound either; the same key is expected
    // once a stamp has really been laid.
    EXPECT_FALSE(soundAsked("Common:face"));

    model.recordLipglossBrush(screen(kLips), screen(kLips + Vec2{1.5f, 0}));
    // The same as one stamp drawn by hand at prev into a canvas of the skin's lip colour.
    engine::RefPtr<engine::RenderTexture> reference = engine::RenderTexture::create(112, 64);
    // The clear colour is the medium lip colour as fractions of 255, so the hand-made canvas
    // starts from the same pixels as the model's.
    reference->beginWithClear(243 / 255.f, 108 / 255.f, 104 / 255.f, 1);
    // Borrows the model's own stamp with the colour and scale its stroke has just used, so the two
    // pictures can be compared exactly without repeating those settings here.
    game::ColorSprite* stamp = model.getStamp();
    // (56, 32) is the middle of the 112 x 64 canvas, where the lip centre and thus the stroke's
    // first point lies.
    stamp->setPosition(56, 32);
    stamp->visit(renderer(), engine::AffineTransform::identity());
    reference->end();
    EXPECT_EQ(bytes(model.lipCanvas().pixels()), bytes(reference->newImage()));
    EXPECT_TRUE(soundAsked("Common:face"));
}

TEST_F(ModelSpriteTest, StampsLieAQuarterOfTheirWidthApartFromPrevAndNeverAtCur) {
    ModelSprite& model = makeModel();
    pickBrush(20, {30, 30, 220});
    model.recordLipglossBrush(screen(kLips - Vec2{20, 0}), screen(kLips + Vec2{20, 0}));
    // Stamp scale 0.6 of a 48-point brush: 28.8 points, so steps of 7 points: 0, 7, ..., 35.
    engine::RefPtr<engine::RenderTexture> reference = engine::RenderTexture::create(112, 64);
    reference->beginWithClear(243 / 255.f, 108 / 255.f, 104 / 255.f, 1);
    game::ColorSprite* stamp = model.getStamp();
    // A quarter of 28.8 is 7.2, cut to 7. The stroke starts 20 points left of the centre, at
    // canvas x 36, and lays six stamps there and at 43, 50, 57, 64 and 71; its end at 76 gets
    // none.
    for (int z = 0; z < 40; z += 7) {
        stamp->setPosition(36.0f + z, 32);
        stamp->visit(renderer(), engine::AffineTransform::identity());
    }
    reference->end();
    EXPECT_EQ(bytes(model.lipCanvas().pixels()), bytes(reference->newImage()));
}

TEST_F(ModelSpriteTest, StrokesLeavingTheAreaRectanglePaintNothing) {
    ModelSprite& model = makeModel();
    // The rouge area is created by this call, so it has to come before the first read of the rouge
    // canvas.
    model.refreshRougeClip(0);
    const Image lips = model.lipCanvas().pixels(), rouge = model.rougeCanvas().pixels();
    pickBrush(20, {30, 30, 220});
    // The lip rectangle is 112 x 64 around (380, 569): x from 324 to 436.
    model.recordLipglossBrush(screen({430, 569}), screen({437, 569}));
    // This stroke starts outside and ends inside, the one before it does the reverse and
    // overshoots by a single point. Either end outside the rectangle is enough to drop the whole
    // stroke.
    model.recordLipglossBrush(screen({300, 569}), screen({340, 569}));
    pickBrush(10, {220, 30, 30});
    model.recordRougeBrush(screen({380, 720}), screen({380, 640}));
    EXPECT_EQ(bytes(model.lipCanvas().pixels()), bytes(lips));
    EXPECT_EQ(bytes(model.rougeCanvas().pixels()), bytes(rouge));
    // An ignored stroke has no side effects: no plain effect, no keyed sound and no brush effect
    // on the model.
    EXPECT_EQ(effectPlays(), 0);
    EXPECT_TRUE(game::VXAudio::sound.conParams().empty());
    EXPECT_EQ(model.getBrushEffect(), nullptr);
}

// A rouge stroke blurs only what it can reach; the layer must hold what blurring all of the paint
// gives, after strokes in the middle, over the edges of the rectangle, crossing and overlapping.
TEST_F(ModelSpriteTest, RougeBlurredAroundEachStrokeMatchesBlurringAllThePaint) {
    ModelSprite& model = makeModel();
    model.refreshRougeClip(0);
    pickBrush(10, {220, 30, 30});
    const struct {
        Vec2 from, to;
    } strokes[] = {
        {{270, 640}, {290, 645}}, {{232, 600}, {236, 690}}, {{526, 585}, {520, 698}}, {{300, 583}, {460, 583}},
        {{300, 699}, {460, 699}}, {{240, 590}, {520, 695}}, {{272, 641}, {288, 646}}, {{480, 650}, {482, 651}},
    };
    for (size_t i = 0; i < std::size(strokes); ++i) {
        model.recordRougeBrush(screen(strokes[i].from), screen(strokes[i].to));
        const std::vector<uint8_t> aroundTheStroke = bytes(model.rougeLayer().pixels());
        model.refreshRougeRender();
        EXPECT_EQ(bytes(model.rougeLayer().pixels()), aroundTheStroke) << "after stroke " << i;
    }
    // Strokes one after another, each blurred around itself only, then all blurred at once.
    for (const auto& stroke : strokes) model.recordRougeBrush(screen(stroke.to), screen(stroke.from));
    const std::vector<uint8_t> strokeByStroke = bytes(model.rougeLayer().pixels());
    model.refreshRougeRender();
    EXPECT_EQ(bytes(model.rougeLayer().pixels()), strokeByStroke);
}

// A foundation wipe blurs only what it can reach; the layer must hold what blurring all of the
// coverage gives, after wipes in the middle, along the rectangle's edges, crossing and
// overlapping, and after the skin changed between two wipes.
TEST_F(ModelSpriteTest, FoundationBlurredAroundEachWipeMatchesBlurringAllTheCoverage) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    model.refreshFoundation();
    model.refreshColorPen(engine::colors::white, true);
    const struct {
        Vec2 from, to;
    } wipes[] = {
        {{360, 700}, {400, 705}}, {{233, 520}, {236, 890}}, {{529, 510}, {524, 905}}, {{250, 508}, {510, 508}},
        {{250, 908}, {510, 908}}, {{240, 560}, {520, 880}}, {{362, 701}, {398, 706}}, {{450, 640}, {452, 641}},
    };
    for (size_t i = 0; i < std::size(wipes); ++i) {
        if (i == 5) model.updateSkin(game::ModelSkinDark, true);
        model.recordFoundationBrush(screen(wipes[i].from), screen(wipes[i].to));
        const std::vector<uint8_t> aroundTheWipe = bytes(model.foundationLayer().pixels());
        model.refreshFoundationRender();
        EXPECT_EQ(bytes(model.foundationLayer().pixels()), aroundTheWipe) << "after wipe " << i;
    }
    // Wipes one after another, each blurred around itself only, then all blurred at once.
    for (const auto& wipe : wipes) model.recordFoundationBrush(screen(wipe.to), screen(wipe.from));
    const std::vector<uint8_t> wipeByWipe = bytes(model.foundationLayer().pixels());
    model.refreshFoundationRender();
    EXPECT_EQ(bytes(model.foundationLayer().pixels()), wipeByWipe);
}

TEST_F(ModelSpriteTest, PaintOutsideTheShapeButInsideTheRectangleStaysInvisible) {
    ModelSprite& model = makeModel();
    model.refreshRougeClip(0);
    pickBrush(10, {220, 30, 30});
    // The cheek shape is two blushes left and right; the middle of its rectangle is empty.
    const Vec2 middle{380, 641};
    model.recordRougeBrush(screen(middle - Vec2{3, 0}), screen(middle + Vec2{3, 0}));
    EXPECT_GT(at(model.rougeCanvas(), kRouge, middle).a, 200);
    EXPECT_EQ(at(model.rougeLayer(), kRouge, middle).a, 0);
    const Vec2 cheek{280, 641};
    model.recordRougeBrush(screen(cheek - Vec2{3, 0}), screen(cheek + Vec2{3, 0}));
    // One dab off the cheek's middle: the blush's soft spread shows it faint but clear.
    const Color4B shown = at(model.rougeLayer(), kRouge, cheek);
    EXPECT_GT(shown.a, 50);
    EXPECT_GT(shown.r, 2 * shown.g);

    // On the lips the clip's own colour stays where the shape is not.
    const Color4B corner = at(model.lipLayer(), kLips, {326, 539});
    pickBrush(20, {30, 30, 220});
    model.recordLipglossBrush(screen({330, 542}), screen({334, 542}));
    EXPECT_TRUE(colorNear(at(model.lipLayer(), kLips, {326, 539}), corner));
}

TEST_F(ModelSpriteTest, ClearToolRestoresTheLipColourWipesTheSparkleAndErasesShadow) {
    ModelSprite& model = makeModel();
    pickBrush(20, {30, 30, 220});
    // Six strokes of 10 points cover the lips from 30 left to 30 right of the centre, as a finger
    // reported once per frame would.
    for (float x = -30; x < 30; x += 10) model.recordLipglossBrush(screen(kLips + Vec2{x, 0}), screen(kLips + Vec2{x + 10, 0}));
    EXPECT_GT(at(model.lipHighlightCanvas(), kLips, kLips).a, 200);
    EXPECT_GT(at(model.lipLayer(), kLips, kLips).b, 150);

    // The clear flag turns the same tool into an eraser, and its effect depends on the area: lips
    // go back to the skin's lip colour and stay opaque, while sparkle and eyeshadow become
    // transparent.
    pickBrush(20, {}, true);
    for (float x = -30; x < 30; x += 10) model.recordLipglossBrush(screen(kLips + Vec2{x, 0}), screen(kLips + Vec2{x + 10, 0}));
    EXPECT_TRUE(colorNear(at(model.lipCanvas(), kLips, kLips), kMediumLip, 2));
    EXPECT_EQ(at(model.lipHighlightCanvas(), kLips, kLips).a, 0);
    // Checked on the layer too, because an erased canvas is of no use if the clipped picture made
    // from it is not refreshed.
    EXPECT_EQ(at(model.lipHighlightLayer(), kLips, kLips).a, 0);

    model.refreshEyeshadowClip(0);
    const Vec2 lid{290, 712};
    pickBrush(11, {120, 40, 200});
    model.recordEyeshadowBrush(screen(lid), screen(lid + Vec2{6, 0}));
    EXPECT_GT(at(model.eyeshadowLayer(), kEyeshadow, lid).a, 100);
    pickBrush(11, {}, true);
    // The erasing stroke reaches 10 points beyond the painted one at both ends, so the sampled lid
    // is not left at the soft rim of a stamp. A remaining alpha of up to 2 is accepted.
    model.recordEyeshadowBrush(screen(lid - Vec2{10, 0}), screen(lid + Vec2{16, 0}));
    EXPECT_LT(at(model.eyeshadowLayer(), kEyeshadow, lid).a, 3);
}

TEST_F(ModelSpriteTest, EyebrowPaintSurvivesABrushChangeAndShowsThroughTheNewShape) {
    ModelSprite& model = makeModel();
    // The shape is chosen before painting, so the first layer picture shows brush 1's clip and can
    // be compared with brush 2's later.
    model.refreshEyebrowClip(1);
    pickBrush(18, {20, 160, 60});
    for (float x = 250; x < 500; x += 20) model.recordEyebrowBrush(screen({x, 762}), screen({x + 20, 762}));
    const Image painted = model.eyebrowCanvas().pixels();
    const Image shapeOne = model.eyebrowLayer().pixels();
    model.refreshEyebrowClip(2);
    EXPECT_EQ(model.getCurrentEyebrowBrushIdx(), 2);
    // Changing the brush swaps only the clip; the paint canvas must stay the same to the last
    // byte, or the player's work would be lost.
    EXPECT_EQ(bytes(model.eyebrowCanvas().pixels()), bytes(painted));
    const Image shapeTwo = model.eyebrowLayer().pixels();
    EXPECT_NE(bytes(shapeTwo), bytes(shapeOne));
    // Wherever brush 2's shape is opaque the green paint shows.
    int green = 0, opaque = 0;
    for (int y = 0; y < shapeTwo.height(); ++y)
        for (int x = 0; x < shapeTwo.width(); ++x) {
            const Color4B p = shapeTwo.pixel(x, y);
            // Looks only at pixels that are nearly opaque in the new shape and clearly green in
            // the paint. Canvas and layer are read with the same x and y, which relies on both
            // having the same size.
            if (p.a < 250 || painted.pixel(x, y).g < 150) continue;
            ++opaque;
            if (p.g > 2 * p.r) ++green;
        }
    // Without this lower bound the equality below would also hold for zero matching pixels and
    // prove nothing.
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(green, opaque);
}

TEST_F(ModelSpriteTest, RenderSwitchesBringBackOnlyAChosenFinishedPicture) {
    ModelSprite& model = makeModel();
    model.refreshEyeshadowClip(0);
    // Asking for the finished picture before one has been chosen leaves the brush layer in view,
    // so the eyes are not left bare.
    model.switchEyeshadowRender(false, false); // the finished-picture tool, nothing chosen yet
    EXPECT_TRUE(model.isEyeshadowRenderShown());
    EXPECT_TRUE(model.eyeshadowLayer().texture->isVisible());
    EXPECT_FALSE(model.isShowFinished("cp_eyeshadow"));

    // Choosing a finished picture hides the brush layer at once, and picking a brush shape
    // afterwards brings it back.
    model.refreshEyeshadowIdx(4);
    EXPECT_FALSE(model.isEyeshadowRenderShown());
    EXPECT_FALSE(model.eyeshadowLayer().texture->isVisible());
    model.refreshEyeshadowClip(0);
    EXPECT_TRUE(model.eyeshadowLayer().texture->isVisible());
    // The same call that did nothing earlier now hides the brush layer, because picture 4 has been
    // chosen in the meantime.
    model.switchEyeshadowRender(false, false);
    EXPECT_FALSE(model.isEyeshadowRenderShown());
    // The attributes keep numbers and flags as strings. Type 4 is the picture chosen above and
    // brush 0 the shape passed to refreshEyeshadowClip.
    EXPECT_EQ(model.getEyeshadowAttribute().at("isShowFinished").asString(), "1");
    EXPECT_EQ(model.getEyeshadowAttribute().at("curFinishedType").asString(), "4");
    EXPECT_EQ(model.getEyeshadowAttribute().at("curBrushType").asString(), "0");

    const std::size_t children = model.childCount();
    model.refreshEyeshadowIdx(4); // the same picture again: no new effect, but back in front
    EXPECT_EQ(model.childCount(), children);
}

TEST_F(ModelSpriteTest, FoundationLaysASkinTonedVeilOnlyInsideTheFaceWhereWiped) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    model.refreshFoundation();
    // The foundation takes its pen through this call and not through pickBrush, as the other areas
    // do.
    model.refreshColorPen(engine::colors::white, true);
    const Vec2 forehead{381, 800}, outside{240, 880}; // inside and outside the face shape
    EXPECT_EQ(at(model.foundationLayer(), kFoundation, forehead).a, 0);
    model.recordFoundationBrush(screen(forehead - Vec2{10, 0}), screen(forehead + Vec2{10, 0}));
    // This stroke lays paint too, but outside the face shape, so the layer has to stay empty
    // there.
    model.recordFoundationBrush(screen(outside - Vec2{10, 0}), screen(outside + Vec2{10, 0}));
    const Color4B veil = at(model.foundationLayer(), kFoundation, forehead);
    EXPECT_GT(veil.a, 200);
    EXPECT_TRUE(colorNear(veil, {250, 208, 178, 255}, 12)) << int(veil.r) << "," << int(veil.g) << "," << int(veil.b);
    EXPECT_EQ(at(model.foundationLayer(), kFoundation, outside).a, 0);
    // Sixty points above the wiped line nothing has been laid, which shows that the veil follows
    // the stroke and does not fill the face at once.
    EXPECT_EQ(at(model.foundationLayer(), kFoundation, forehead + Vec2{0, 60}).a, 0);
    EXPECT_TRUE(soundAsked("Common:foundation"));
}

// One ordinary stroke (a finger drawn across the area, one segment a frame) of every brush
// changes what the player sees there: the mean colour of the composed model over the part of
// the area's shape the stroke passed over moves by a clearly visible amount.
TEST_F(ModelSpriteTest, OneStrokeOfEveryBrushVisiblyChangesItsArea) {
    // The tool type selects the brush, the refresh call and the record call. The clip file and its
    // centre must belong to the same type, because the mean is measured through that clip.
    struct Case {
        const char* name;
        int type;
        Color3B colour;
        const char* clip;
        Vec2 centre, from, to;
    };
    // Colours from each brush's own table, chosen to stand apart from every skin's defaults.
    const Case cases[] = {
        {"foundation", 1, {}, "mods_fendi_0.png", kFoundation, {290, 640}, {470, 640}},
        {"rouge", 10, {240, 110, 150}, "mods_rouge_clip.png", kRouge, {270, 628}, {490, 628}},
        {"eyeshadow", 12, {150, 90, 220}, "mods_es_clip_1.png", kEyeshadow, {276, 734}, {484, 734}},
        {"eyelash", 15, {40, 120, 200}, "mods_el_clip_1.png", {379.5f, 703}, {276, 724}, {484, 724}},
        {"eyebrow", 19, {120, 80, 180}, "mods_eb_clip_2.png", kEyebrow, {290, 762}, {470, 762}},
        {"lipgloss", 20, {230, 40, 80}, "mods_lg_clip.png", kLips, {338, 569}, {422, 569}},
    };
    const float kReach = 14; // about half the narrowest stamp as drawn (28.8 points)
    // Six brushes on three skins give eighteen runs, each with a new model, so paint from one case
    // cannot move the colour in the next.
    for (game::ModelSkin skin : {game::ModelSkinLight, game::ModelSkinMedium, game::ModelSkinDark}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on skin " + std::to_string(int(skin)));
            ModelSprite& model = makeModel(skin);
            if (c.type == 1) {
                model.refreshFoundation();
                model.refreshColorPen(engine::colors::white, true);
            } else {
                if (c.type == 10) model.refreshRougeClip(0);
                // Eyeshadow, eyelash and eyebrow have three tool types each, and the offset from
                // the first gives the shape index. Type 12 gives shape 1, 15 gives 1 and 19 gives
                // 2, in line with the clip files in the table.
                if (c.type >= 11 && c.type <= 13) model.refreshEyeshadowClip(c.type - 11);
                if (c.type >= 14 && c.type <= 16) model.refreshEyelashClip(c.type - 14);
                if (c.type >= 17 && c.type <= 19) model.refreshEyebrowClip(c.type - 17);
                if (c.type == 20) model.refreshLipglossClip(0);
                pickBrush(c.type, c.colour);
            }
            Image clip;
            ASSERT_TRUE(clip.loadFile(std::string(BELVORA_ASSET_DIR) + "/image/" + c.clip));
            // Measured after the brush was picked but before the first stroke, so a change caused
            // by choosing the shape is not credited to the paint.
            const Color4B before = meanOverClip(model, clip, c.centre, c.from, c.to, kReach);
            const int segments = 12;
            for (int i = 0; i < segments; ++i) {
                // Each segment starts where the last one ended, so the stroke has no gaps. For the
                // lips, 84 points in twelve segments make 7 points each, about one stamp step.
                const Vec2 a = c.from + (c.to - c.from) * (float(i) / segments);
                const Vec2 b = c.from + (c.to - c.from) * (float(i + 1) / segments);
                if (c.type == 1) model.recordFoundationBrush(screen(a), screen(b));
                if (c.type == 10) model.recordRougeBrush(screen(a), screen(b));
                if (c.type >= 11 && c.type <= 13) model.recordEyeshadowBrush(screen(a), screen(b));
                if (c.type >= 14 && c.type <= 16) model.recordEyelashBrush(screen(a), screen(b));
                if (c.type >= 17 && c.type <= 19) model.recordEyebrowBrush(screen(a), screen(b));
                if (c.type == 20) model.recordLipglossBrush(screen(a), screen(b));
            }
            const Color4B after = meanOverClip(model, clip, c.centre, c.from, c.to, kReach);
            // Straight-line distance between the two mean colours. A shift of 12 in red and 16 in
            // green, for example, gives exactly 20 and would just miss the limit.
            const float moved = std::hypot(float(after.r - before.r), float(after.g - before.g),
                                           float(after.b - before.b));
            // Printed for passing cases as well, so a brush that is drifting towards the limit can
            // be noticed before it fails.
            std::printf("%s, skin %d: mean colour moved by %.1f\n", c.name, int(skin), double(moved));
            EXPECT_GT(moved, 20.0f) << int(before.r) << "," << int(before.g) << "," << int(before.b) << " -> "
                                    << int(after.r) << "," << int(after.g) << "," << int(after.b);
        }
    }
}

// The longest straight piece of the outline where `alpha` (one picture's alpha, row 0 at the top)
// crosses `level`: the longest run of neighbouring columns whose first (or last) pixel at or above
// the level lies on the same row, or of rows whose first (or last) such pixel is in one column.
int longestStraightOutline(const std::vector<int>& alpha, int w, int h, int level) {
    auto run = [&](int lines, int across, auto inside) {
        int best = 0;
        for (bool fromEnd : {false, true}) {
            int length = 0, previous = -1;
            for (int line = 0; line < lines; ++line) {
                int edge = -1;
                for (int k = 0; k < across && edge < 0; ++k) {
                    const int i = fromEnd ? across - 1 - k : k;
                    if (inside(line, i)) edge = i;
                }
                length = edge >= 0 && edge == previous ? length + 1 : (edge >= 0 ? 1 : 0);
                previous = edge;
                best = std::max(best, length);
            }
        }
        return best;
    };
    const int columns = run(w, h, [&](int x, int y) { return alpha[y * w + x] >= level; });
    const int rows = run(h, w, [&](int y, int x) { return alpha[y * w + x] >= level; });
    return std::max(columns, rows);
}

// A child scribbles over one cheek: the blush she gets is a soft round spot, never a patch with
// straight sides or a hard rim, however her strokes run.
TEST_F(ModelSpriteTest, BrushedRougeIsASoftRoundBlush) {
    struct Scribble { const char* name; std::vector<std::pair<Vec2, Vec2>> strokes; };
    const Vec2 cheek{464, 628};
    const Scribble scribbles[] = {
        {"three across", {{{424, 614}, {504, 614}}, {{504, 628}, {424, 628}}, {{424, 642}, {504, 642}}}},
        {"one across", {{{420, 628}, {508, 628}}}},
        {"up and down", {{{446, 590}, {446, 666}}, {{464, 666}, {464, 590}}, {{482, 590}, {482, 666}}}},
        {"slanted", {{{424, 600}, {504, 656}}, {{424, 656}, {504, 600}}}},
    };
    for (const Scribble& scribble : scribbles) {
        SCOPED_TRACE(scribble.name);
        ModelSprite& model = makeModel(game::ModelSkinLight);
        model.refreshRougeClip(0);
        pickBrush(10, {240, 80, 130});
        for (const auto& [from, to] : scribble.strokes)
            for (int i = 0; i < 10; ++i)
                model.recordRougeBrush(screen(from + (to - from) * (i / 10.0f)),
                                       screen(from + (to - from) * ((i + 1) / 10.0f)));
        const Image layer = model.rougeLayer().pixels();
        if (const char* dir = std::getenv("BELVORA_MODEL_SHOTS"))
            layer.saveToFile(std::string(dir) + "/rouge_" + std::to_string(&scribble - scribbles) + ".png");
        const int w = layer.width(), h = layer.height();
        std::vector<int> alpha(size_t(w) * h);
        int peak = 0, steepest = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) peak = std::max(peak, alpha[size_t(y) * w + x] = layer.pixel(x, y).a);
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x) {
                const int a = alpha[size_t(y) * w + x];
                steepest = std::max({steepest, std::abs(alpha[size_t(y) * w + x + 1] - a),
                                     std::abs(alpha[size_t(y + 1) * w + x] - a)});
            }
        int straight = 0;
        for (int level : {peak / 4, peak / 2, peak * 3 / 4})
            straight = std::max(straight, longestStraightOutline(alpha, w, h, level));
        // Where the blush is densest: it stays round the cheek's middle.
        double sx = 0, sy = 0, sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = alpha[size_t(y) * w + x];
                sx += x * a, sy += y * a, sum += a;
            }
        const Vec2 middle{float(sx / sum) + (kRouge.x - w / 2.0f), (h - 1 - float(sy / sum)) + (kRouge.y - h / 2.0f)};
        std::printf("rouge %s: peak alpha %d, steepest step %d a pixel, longest straight outline %d px, middle (%.0f, %.0f)\n",
                    scribble.name, peak, steepest, straight, double(middle.x), double(middle.y));
        EXPECT_GT(peak, 150) << "the blush shows";
        // A patch cut from the stroke's band rose by 40 to 67 a pixel at its rim, with straight
        // sides of 34 to 50 pixels; a round spot of the blush's size shows 12 to 20 (an oval
        // with the width of a cross of strokes up to 28).
        EXPECT_LE(steepest, 20) << "no hard rim";
        EXPECT_LE(straight, 30) << "no straight side";
        EXPECT_LT(middle.distance(cheek), 12) << "round the cheek's middle";
    }
}

// --- Hair ----------------------------------------------------------------------------------

TEST_F(ModelSpriteTest, HairSprayPaintsOnlyInsideTheHair) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    // The later arguments mark a spray pen of type 22; the hair also has to be switched to spray
    // composition by the next call before strokes are recorded.
    model.refreshDragPen({20, 200, 80}, false, true, 22);
    model.switchHairDye(true, true);
    const Image before = model.hairLayer().pixels();
    // Style 1 at (385, 789), 400 x 440: a stroke out of its rectangle is ignored.
    model.recordHairBrush(screen({300, 800}), screen({120, 800}));
    // The style covers x 185 to 585 and y 569 to 1009, so the end at x 120 is outside and the
    // stroke leaves neither paint nor the painted mark.
    EXPECT_FALSE(model.isHairPainted());
    EXPECT_EQ(bytes(model.hairLayer().pixels()), bytes(before));

    // The face is inside the rectangle but not in the hair's shape.
    const Vec2 face{385, 700}, crown{385, 900};
    model.recordHairBrush(screen(face - Vec2{20, 0}), screen(face + Vec2{20, 0}));
    model.recordHairBrush(screen(crown - Vec2{20, 0}), screen(crown + Vec2{20, 0}));
    EXPECT_TRUE(model.isHairPainted());
    // Both strokes lie inside the rectangle and are recorded, but the hair's shape hides the one
    // on the face.
    EXPECT_EQ(at(model.hairLayer(), {385, 789}, face).a, 0);
    EXPECT_EQ(at(model.hairLayer(), {385, 789}, crown).a, 255);
    // The green mist lies over the natural brown along the stroke, and only there.
    const Image after = model.hairLayer().pixels();
    int greener = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y).g > before.pixel(x, y).g + 30) {
                ++greener;
                // The hair rectangle starts at y 569, so the stroke at 900 is 331 rows above its
                // lower edge. Greener pixels may lie up to 80 rows from there.
                EXPECT_NEAR(after.height() - 1 - y, 900 - 569, 80) << "paint far from the stroke at row " << y;
            }
    EXPECT_GT(greener, 200);
    // Spraying ends the state in which a finished colour is shown, although a new model starts in
    // it.
    EXPECT_FALSE(model.isShowHairColorFinished());
}

TEST_F(ModelSpriteTest, MultiColourFiveWalksItsSegmentsStampByStamp) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    model.refreshDragPen({5, 5, 5}, false, true, 22);
    game::ColorSprite* stamp = model.getStamp();
    // The colour (5, 5, 5) is not painted as a near-black but selects multi-colour 5, so the rest
    // of the test depends on this check.
    ASSERT_EQ(stamp->multiColorType(), 5);
    // The stamp is 3 x 48 points wide, so a stroke of 360 points lays exactly 10 stamps.
    const Vec2 from = screen({225, 700}), to = screen({585, 700});
    // The stamp is 144 points wide, a quarter of that is 36, and 360 / 36 gives ten stamps a
    // stroke. Eight strokes make 80, the length of one colour segment.
    for (int i = 0; i < 8; ++i) model.recordHairBrush(from, to);
    // The 80th stamp is step 79 of 80 between two colours, with integer division: 249 + 5, 22 + 85
    // and 101 + 36 give (254, 107, 137), just short of the segment's end.
    EXPECT_EQ(stamp->getCurrentDesignatingColor(), (Color3B{249 + 6 * 79 / 80, 22 + 87 * 79 / 80, 101 + 37 * 79 / 80}));
    model.recordHairBrush(from, from + Vec2{2, 0}); // one stamp: the 81st
    EXPECT_EQ(stamp->getCurrentDesignatingColor(), (Color3B{255, 109, 138}));
    // Another 160 stamps bring the total to 241. Three segments of 80 are then used up and the
    // walk is back at its first colour.
    for (int i = 0; i < 16; ++i) model.recordHairBrush(from, to);
    EXPECT_EQ(stamp->getCurrentDesignatingColor(), (Color3B{249, 22, 101})); // the 241st
    EXPECT_EQ(stamp->segmentIndex(), 0);
}

TEST_F(ModelSpriteTest, StylesMoveTheHairAndAddOrDropTheTopPart) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    // An earring is put on only to have something whose drawing order the new hair can be compared
    // with.
    model.updateEarringIdx(1);
    model.updateHairType(5);
    EXPECT_EQ(model.getCurrentHairTypeIdx(), 5);
    // Style 5 is drawn in front as one piece, so it takes the z values 300 and 301 that the top
    // part has in style 1, and the top sprites disappear.
    EXPECT_EQ(model.getHairSprite()->zOrder(), 300);
    EXPECT_EQ(model.getHairHighlight()->zOrder(), 301);
    EXPECT_GT(model.getHairSprite()->zOrder(), model.getLeftEarring()->zOrder());
    EXPECT_EQ(model.getHairSprite()->position(), (Vec2{392, 840}));
    EXPECT_EQ(model.getHairTopSprite(), nullptr);
    EXPECT_EQ(model.getHairTopHighlight(), nullptr);
    model.updateHairType(9);
    ASSERT_NE(model.getHairTopSprite(), nullptr);
    EXPECT_EQ(model.getHairTopSprite()->position(), (Vec2{447, 522}));
    // The paint layer has to take the size of the new hair picture, or strokes and clip would no
    // longer line up.
    EXPECT_EQ(model.hairLayer().size(), model.getHairSprite()->contentSize());
    // Index 0 does not remove the hair but returns to style 1, the one a new model wears.
    model.updateHairType(0);
    EXPECT_EQ(model.getCurrentHairTypeIdx(), 1);
    EXPECT_EQ(model.getHairSprite()->position(), (Vec2{385, 789}));
}

TEST_F(ModelSpriteTest, DyeAppliesWithAndWithoutThePour) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    runScene();
    const Vec2 hair = screen({385, 900}), face = screen({385, 700});
    // Sampled before any spray or dye, so the last step of the test can show that clearing brings
    // the natural colour back.
    const Color4B natural = at(model.hairLayer(), {385, 789}, {385, 900});

    // Choosing the dye tool before any colour was chosen keeps the spray composition.
    model.refreshDragPen({20, 200, 80}, false, true, 22);
    model.switchHairDye(true, true);
    model.recordHairBrush(hair - Vec2{20, 0}, hair + Vec2{20, 0});
    // Dye index 0 means that no colour was chosen, so leaving the spray tool does not replace the
    // sprayed hair with a finished colour.
    model.switchHairDye(false, false);
    EXPECT_FALSE(model.isShowHairColorFinished());

    // Released off the hair: the colour is applied at once.
    model.refreshfinishedDragPen(false, 21, 3);
    model.createHairChangeColorEffect();
    // A release off the hair only reports false and changes nothing, so the caller has to follow
    // it with autoUpdateHairFinishedColor to apply the chosen colour.
    EXPECT_FALSE(model.hairSelEnd(face));
    EXPECT_EQ(model.getCurrentHairColorIdx(), 0);
    model.autoUpdateHairFinishedColor();
    EXPECT_EQ(model.getCurrentHairColorIdx(), 3);
    EXPECT_TRUE(model.isShowHairColorFinished());
    const Color4B three = at(model.hairLayer(), {385, 789}, {385, 900});
    EXPECT_FALSE(colorNear(three, natural, 10));

    // Released on the hair: the pen pours, and the colour lands 0.9 s later.
    model.refreshfinishedDragPen(false, 21, 6);
    model.enterHair(hair);
    EXPECT_TRUE(model.isHairTipRunning());
    model.clearHairTipAction();
    // The tip action may have tinted the hair when it was stopped; the sprite must return to
    // white, or the tint would stay on top of each later colour.
    EXPECT_EQ(model.getHairSprite()->color(), engine::colors::white);
    EXPECT_TRUE(model.hairSelEnd(hair));
    // For the pour the pen is a child of the model.
    EXPECT_EQ(model.getShowPen()->parent(), &model);
    // Half a second is less than the 0.9 s of the pour, so the hair must still show colour 3. The
    // next 40 frames bring the total to about 1.17 s, past the change.
    runFrames(30);
    EXPECT_TRUE(colorNear(at(model.hairLayer(), {385, 789}, {385, 900}), three));
    runFrames(40);
    EXPECT_EQ(model.getCurrentHairColorIdx(), 6);
    EXPECT_FALSE(colorNear(at(model.hairLayer(), {385, 789}, {385, 900}), three, 10));

    model.clearHairFinishedColor();
    EXPECT_EQ(model.getCurrentHairColorIdx(), 0);
    // The green spray from the start of the test must be gone as well, since the sample has to
    // match the natural colour within 2.
    EXPECT_TRUE(colorNear(at(model.hairLayer(), {385, 789}, {385, 900}), natural, 2));
}

TEST_F(ModelSpriteTest, ProbeTellsHairFromFace) {
    ModelSprite& model = makeModel(game::ModelSkinMedium);
    // This probe takes model points directly, unlike enterHair below, which is given screen
    // points.
    EXPECT_TRUE(model.isInHairByPoint({385, 900}));
    EXPECT_FALSE(model.isInHairByPoint({20, 1090})); // the empty corner of the skin picture
    model.refreshfinishedDragPen(false, 21, 2);
    // Entering over the face must not start the hint. It runs first, because the hint started by
    // the second call would otherwise hide a wrong result.
    model.enterHair(screen({385, 700}));
    EXPECT_FALSE(model.isHairTipRunning());
    model.enterHair(screen({385, 900}));
    EXPECT_TRUE(model.isHairTipRunning());
}

TEST_F(ModelSpriteTest, SprayPenFlipsNearTheEdgesOnlyWhenMovingOutwards) {
    ModelSprite& model = makeModel();
    model.refreshDragPen({20, 200, 80}, false, true, 22);
    // One pen movement along x at a fixed height, with the mirrored state expected after it.
    struct Move {
        float from, to;
        bool mirrored;
    };
    // The rows build on each other: the flip made by the third is what the fourth expects to
    // persist and the fifth to undo, so they cannot be reordered.
    const Move moves[] = {
        {600, 650, false}, // not near the edge yet
        {690, 680, false}, // near the right edge but moving left
        {690, 705, true},  // moving right into the edge: flips
        {705, 300, true},  // stays mirrored in the middle
        {80, 60, false},   // moving left into the left edge: flips back
    };
    for (const Move& move : moves) {
        // The return value and the pen sprite must agree, so both are checked after each move.
        EXPECT_EQ(model.changeHairBrushPen({move.from, 500}, {move.to, 500}), move.mirrored) << move.from << "->" << move.to;
        EXPECT_EQ(model.getShowPen()->isFlipX(), move.mirrored);
    }
}

// --- Pictures to look at -------------------------------------------------------------------

// Writes PNGs of finished looks into $BELVORA_MODEL_SHOTS when it is set.
TEST_F(ModelSpriteTest, Shots) {
    const char* folder = std::getenv("BELVORA_MODEL_SHOTS");
    if (!folder) GTEST_SKIP() << "set BELVORA_MODEL_SHOTS to a folder to write model pictures";
    std::filesystem::create_directories(folder);
    auto shoot = [&](ModelSprite& model, const std::string& name) {
        engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(0.93f, 0.9f, 0.97f, 1);
        model.visit(renderer(), engine::AffineTransform::identity());
        canvas->end();
        EXPECT_TRUE(canvas->newImage().saveToFile(std::string(folder) + "/" + name + ".png"));
    };
    auto brushAll = [&](ModelSprite& model) {
        model.refreshFoundation();
        model.refreshColorPen(engine::colors::white, true);
        for (float y = 620; y < 900; y += 16) model.recordFoundationBrush(screen({260, y}), screen({500, y}));
        model.refreshRougeClip(0);
        pickBrush(10, {255, 90, 140});
        for (float x = 240; x < 520; x += 12) model.recordRougeBrush(screen({x, 630}), screen({x + 12, 650}));
        model.refreshEyeshadowClip(1);
        pickBrush(12, {150, 80, 220});
        for (float x = 240; x < 520; x += 12) model.recordEyeshadowBrush(screen({x, 712}), screen({x + 12, 716}));
        model.refreshEyebrowClip(0);
        pickBrush(17, {110, 60, 40});
        for (float x = 250; x < 510; x += 12) model.recordEyebrowBrush(screen({x, 762}), screen({x + 12, 762}));
        pickBrush(20, {230, 30, 110});
        for (float x = 330; x < 430; x += 8) model.recordLipglossBrush(screen({x, 566}), screen({x + 8, 572}));
    };
    for (int skin = 0; skin < 3; ++skin) {
        ModelSprite& model = makeModel(game::ModelSkin(skin));
        shoot(model, "skin_" + std::to_string(skin));
        brushAll(model);
        shoot(model, "brushed_skin_" + std::to_string(skin));
    }
    {
        ModelSprite& model = makeModel(game::ModelSkinLight);
        model.updateHatIdx(3);
        model.updateEarringIdx(2);
        model.updateNecklaceIdx(4);
        model.updateClothes(6);
        model.refreshFaceflowerIdx(5);
        model.updatePupil(7);
        shoot(model, "items");
        model.updateLipgloss(3);
        model.updateEyebrow(2);
        model.refreshEyeshadowIdx(5);
        model.updateEyelashIdx(4);
        model.updateRougeIdx(6);
        shoot(model, "finished");
    }
    for (int skin = 0; skin < 3; ++skin) {
        // Half the face wiped with foundation: its feathered edge, and the blush kept.
        ModelSprite& model = makeModel(game::ModelSkinDark);
        model.updateSkin(game::ModelSkin(skin), true);
        model.refreshFoundation();
        model.refreshColorPen(engine::colors::white, true);
        for (float y = 560; y < 860; y += 14) model.recordFoundationBrush(screen({240, y}), screen({400, y}));
        shoot(model, "foundation_half_skin_" + std::to_string(skin));
    }
    for (int style = 1; style <= 10; ++style) {
        ModelSprite& model = makeModel(game::ModelSkinMedium);
        model.updateHairType(style);
        shoot(model, "hair_" + std::to_string(style));
    }
    {
        ModelSprite& model = makeModel(game::ModelSkinDark);
        model.refreshfinishedDragPen(false, 21, 4);
        model.autoUpdateHairFinishedColor();
        shoot(model, "hair_dyed");
        model.refreshDragPen({4, 4, 4}, false, true, 22);
        model.switchHairDye(true, true);
        for (float y = 700; y < 1000; y += 40) model.recordHairBrush(screen({250, y}), screen({520, y + 10}));
        shoot(model, "hair_sprayed");
    }
}

} // namespace
