// Her face on the real engine: the lids' stages and the painted lashes, smiles and delight, the
// still pose of captures, and the make-up that must finish where it should (eyeshadow on each
// lid, a feathered foundation that keeps the blush), measured on composed pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/effects/Armature.h"
#include "engine/effects/Bone.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/model/ModelSprite.h"
#include "game/support/GameGlTest.h"
#include "game/support/GameTest.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Vec2;
using game::ModelExpression;
using game::ModelSprite;

// The model stands centred on the 768-point design width: model x + 4 is the screen x.
constexpr Vec2 kModelToScreen{4, 0};
constexpr Vec2 kEyes{380, 691}, kEyeshadow{379, 705}, kFoundation{381, 708};
// The eyes' inner corners: nothing of either eye's shadow may lie between them.
constexpr float kInnerLeft = 334 + 34, kInnerRight = 438 - 46;

class ModelSpriteFaceTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        setUpDesignStage();
    }

    void TearDown() override {
        scene_.reset();
        model_.reset();
        tearDownDesignStage();
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }

    ModelSprite& makeModel(game::ModelSkin skin = game::ModelSkinMedium) {
        model_ = ModelSprite::createBySkin(skin);
        EXPECT_TRUE(model_);
        scene_ = engine::Scene::create();
        scene_->addChild(model_);
        engine::Director::instance().runWithScene(scene_);
        runFrames(1);
        return *model_;
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(1.0 / 60.0);
    }
    static Vec2 screen(Vec2 model) { return model + kModelToScreen; }

    // The whole model as the play scene shows it, on white.
    Image shoot(ModelSprite& model) {
        engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(1, 1, 1, 1);
        model.visit(renderer(), engine::AffineTransform::identity());
        canvas->end();
        return canvas->newImage();
    }
    static Color4B shown(const Image& shot, Vec2 model) {
        const Vec2 s = screen(model);
        return shot.pixel(int(s.x), shot.height() - 1 - int(s.y));
    }
    // The pixel of a layer or picture of `size` centred on `centre`, under a model point.
    static Color4B at(const Image& image, Vec2 centre, Vec2 model) {
        const int x = int(model.x - (centre.x - image.width() / 2.0f));
        const int yUp = int(model.y - (centre.y - image.height() / 2.0f));
        if (x < 0 || yUp < 0 || x >= image.width() || yUp >= image.height()) return {0, 0, 0, 0};
        return image.pixel(x, image.height() - 1 - yUp);
    }
    static Image picture(const std::string& name) {
        Image image;
        EXPECT_TRUE(image.loadFile(engine::FileUtils::instance().fullPathForFilename(name))) << name;
        return image;
    }

    engine::Armature& eyes(ModelSprite& model) {
        auto* armature = dynamic_cast<engine::Armature*>(model.getEyeAnimation());
        EXPECT_NE(armature, nullptr);
        return *armature;
    }
    // Holds the idle movement at `frame` (30 frames a second).
    void holdEyesAt(ModelSprite& model, double frame) {
        eyes(model).animation()->play("act1");
        eyes(model).animation()->gotoAndPause(frame);
    }
    int lidsShown(ModelSprite& model) { return eyes(model).bone("1")->displayIndex(); }

    engine::RefPtr<ModelSprite> model_;
    engine::RefPtr<engine::Scene> scene_;
};

// --- The lids -----------------------------------------------------------------------------------

// In the blink's half-shut frame the iris under the lid is the pupil's own, whatever it is; in
// the shut frame the painted lashes step aside so one lash line shows.
TEST_F(ModelSpriteFaceTest, HalfShutIrisIsThePupilsOwnAndTheShutLidHasOneLashLine) {
    ModelSprite& model = makeModel(game::ModelSkinLight);
    const Vec2 iris{322, kEyes.y - 22}; // low in the left iris, below the half-shut lid
    for (int pupil : {0, 2, 4, 8}) {
        SCOPED_TRACE("pupil " + std::to_string(pupil));
        model.updatePupil(pupil);
        holdEyesAt(model, 90);
        const Color4B open = shown(shoot(model), iris);
        holdEyesAt(model, 97);
        ASSERT_EQ(lidsShown(model), 1);
        const Color4B half = shown(shoot(model), iris);
        EXPECT_TRUE(testsupport::colorNear(half, open, 24))
            << int(half.r) << "," << int(half.g) << "," << int(half.b) << " against " << int(open.r) << ","
            << int(open.g) << "," << int(open.b);
    }
    // Above the eye on the open lid's arc the painted lash line shows only while the eye is open.
    const Vec2 arc{322, kEyes.y + 42};
    holdEyesAt(model, 90);
    const Color4B openArc = shown(shoot(model), arc);
    EXPECT_LT(openArc.r + openArc.g + openArc.b, 200) << "the lash line on the open lid";
    holdEyesAt(model, 99);
    ASSERT_EQ(lidsShown(model), 2);
    const Color4B shutArc = shown(shoot(model), arc);
    EXPECT_GT(shutArc.r + shutArc.g + shutArc.b, 450) << "no second lash line over the shut lid";
    holdEyesAt(model, 110);
    shoot(model);
    EXPECT_EQ(model.eyelashLayer().view()->opacity(), 255);
}

// --- Expressions ------------------------------------------------------------------------------

TEST_F(ModelSpriteFaceTest, ExpressionsShowASmileOverTheLipsAndSmilingEyes) {
    ModelSprite& model = makeModel();
    const Image lipsBefore = model.lipLayer().pixels();
    EXPECT_EQ(model.getExpression(), ModelExpression::Neutral);
    EXPECT_TRUE(!model.getSmileSprite() || !model.getSmileSprite()->isVisible());

    model.showExpression(ModelExpression::BigSmile);
    runFrames(30);
    ASSERT_NE(model.getSmileSprite(), nullptr);
    EXPECT_TRUE(model.getSmileSprite()->isVisible());
    EXPECT_EQ(model.getSmileSprite()->opacity(), 255);
    EXPECT_GT(model.getSmileSprite()->zOrder(), 12) << "over the lips";
    EXPECT_LT(model.getSmileSprite()->zOrder(), 30) << "under the rouge";
    EXPECT_EQ(eyes(model).animation()->currentMovement(), "smile");
    EXPECT_EQ(lidsShown(model), 3);
    EXPECT_GT(model.lipLayer().texture->scaleX(), 1.0f) << "a beaming mouth is wider";
    EXPECT_LT(model.lipLayer().texture->scaleY(), 1.0f);
    // The paint stays: the smile is its own picture.
    EXPECT_EQ(model.lipLayer().pixels().byteSize(), lipsBefore.byteSize());
    EXPECT_TRUE(std::equal(lipsBefore.data(), lipsBefore.data() + lipsBefore.byteSize(), model.lipLayer().pixels().data()));

    model.showExpression(ModelExpression::Neutral);
    runFrames(30);
    EXPECT_FALSE(model.getSmileSprite()->isVisible());
    EXPECT_EQ(eyes(model).animation()->currentMovement(), "act1");
    EXPECT_EQ(model.lipLayer().texture->scaleX(), 1.0f);
}

// An item going on and a finished stroke each bring a short delight, which then gives the face
// back to the expression she holds.
TEST_F(ModelSpriteFaceTest, ItemsAndFinishedStrokesBringAShortDelight) {
    ModelSprite& model = makeModel();
    const Vec2 restPlace = model.position();
    model.updateHatIdx(2);
    EXPECT_TRUE(model.isReacting());
    EXPECT_EQ(eyes(model).animation()->currentMovement(), "delight");
    runFrames(6);
    EXPECT_GT(model.getBobOffset(), 2) << "a little bob";
    EXPECT_EQ(model.position(), restPlace) << "the bob never moves her place";
    EXPECT_TRUE(model.getSmileSprite() && model.getSmileSprite()->isVisible());
    EXPECT_EQ(model.lipLayer().texture->scaleX(), 1.0f) << "a passing delight leaves the lips being painted alone";
    runFrames(90);
    EXPECT_FALSE(model.isReacting());
    EXPECT_EQ(model.getBobOffset(), 0);
    EXPECT_EQ(eyes(model).animation()->currentMovement(), "act1");

    // A stroke: the delight waits until no stroke follows.
    model.refreshEyeshadowClip(0);
    model.refreshDragPen({120, 40, 200}, false, false, 11);
    for (int i = 0; i < 5; ++i) {
        const Vec2 from{290.0f + i * 8, 712};
        model.recordEyeshadowBrush(screen(from), screen(from + Vec2{8, 0}));
        runFrames(1);
    }
    EXPECT_FALSE(model.isReacting()) << "not while she is still brushing";
    runFrames(30);
    EXPECT_TRUE(model.isReacting());
    runFrames(4);
    ASSERT_GT(model.getBobOffset(), 0);
    model.recordEyeshadowBrush(screen({300, 720}), screen({310, 720}));
    EXPECT_EQ(model.getBobOffset(), 0) << "brushing again, she holds still under the brush";
}

// Every picture of her is still, open-eyed and smiling, whatever the face was doing: mid-blink,
// mid-delight; and the bob never reaches a picture.
TEST_F(ModelSpriteFaceTest, CapturesShowAStillOpenEyedSmilingFace) {
    ModelSprite& model = makeModel();
    const Image still = shoot(model);
    model.updateHatIdx(3);
    runFrames(8);
    ASSERT_GT(model.getBobOffset(), 0);
    holdEyesAt(model, 99); // lids shut
    model.poseForCapture();
    EXPECT_TRUE(model.isPosedForCapture());
    EXPECT_EQ(lidsShown(model), 0) << "open eyes";
    EXPECT_EQ(eyes(model).bone("2")->displayIndex(), 0);
    EXPECT_EQ(eyes(model).bone("2")->opacity(), 255);
    EXPECT_EQ(model.getBobOffset(), 0);
    ASSERT_NE(model.getSmileSprite(), nullptr);
    EXPECT_TRUE(model.getSmileSprite()->isVisible());
    EXPECT_EQ(model.getSmileSprite()->opacity(), 255);
    const Image posed = shoot(model);
    // The open pupil shows at the iris (not skin or a lid), like the still model's.
    const Vec2 iris{322, kEyes.y - 10};
    EXPECT_TRUE(testsupport::colorNear(shown(posed, iris), shown(still, iris), 30));
    model.react();
    EXPECT_FALSE(model.isReacting()) << "no delight while posed";
    runFrames(60);
    EXPECT_EQ(lidsShown(model), 0) << "the pose holds";

    model.endCapturePose();
    EXPECT_FALSE(model.isPosedForCapture());
    EXPECT_EQ(eyes(model).animation()->currentMovement(), "act1");
}

// --- Make-up that finishes where it should -----------------------------------------------------

// Each eye's shadow stays on its own lid: in every clip and finished picture, and in brushed
// paint even when the stroke runs over the nose bridge.
TEST_F(ModelSpriteFaceTest, EachEyesShadowStaysOnItsOwnLid) {
    auto between = [](const Image& image, Vec2 centre) {
        int pixels = 0;
        for (float y = kEyes.y - 70; y < kEyes.y + 80; ++y)
            for (float x = kInnerLeft + 1; x < kInnerRight - 1; ++x) pixels += at(image, centre, {x, y}).a > 0;
        return pixels;
    };
    auto outsideBoxes = [](const Image& image, Vec2 centre) {
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y).a == 0) continue;
                const float mx = centre.x - image.width() / 2.0f + x;
                const float my = centre.y + image.height() / 2.0f - 1 - y;
                const bool left = mx <= kInnerLeft && mx >= kInnerLeft - 150;
                const bool right = mx >= kInnerRight && mx <= kInnerRight + 150;
                pixels += !(left || right) || my < kEyes.y - 70 || my > kEyes.y + 80;
            }
        return pixels;
    };
    for (int b = 0; b < 3; ++b) {
        const std::string name = "mods_es_clip_" + std::to_string(b) + ".png";
        const Image clip = picture(name);
        EXPECT_EQ(between(clip, kEyeshadow), 0) << name;
        EXPECT_EQ(outsideBoxes(clip, kEyeshadow), 0) << name;
    }
    for (int i = 1; engine::FileUtils::instance().isFileExist("mods_es_" + std::to_string(i) + ".png"); ++i) {
        const std::string name = "mods_es_" + std::to_string(i) + ".png";
        const Image finished = picture(name);
        EXPECT_EQ(between(finished, kEyeshadow), 0) << name;
        EXPECT_EQ(outsideBoxes(finished, kEyeshadow), 0) << name;
    }
    ModelSprite& model = makeModel();
    for (int b = 0; b < 3; ++b) {
        model.refreshEyeshadowClip(b);
        model.refreshDragPen({150, 80, 220}, false, false, 11 + b);
        for (float y : {700.0f, 720.0f, 740.0f})
            for (float x = 240; x < 510; x += 10) model.recordEyeshadowBrush(screen({x, y}), screen({x + 10, y}));
        EXPECT_EQ(between(model.eyeshadowLayer().pixels(), kEyeshadow), 0) << "brush " << b;
    }
}

// Three ordinary strokes along the lids (a finger drawn across both eyes, one segment a frame)
// cover at least half of each lid that shows over the open eye.
TEST_F(ModelSpriteFaceTest, ThreeEyeshadowStrokesCoverHalfTheLid) {
    const Image whites = picture("mods_eye_white.png");
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE("brush " + std::to_string(b));
        ModelSprite& model = makeModel();
        model.refreshEyeshadowClip(b);
        model.refreshDragPen({150, 80, 220}, false, false, 11 + b);
        for (float y : {718.0f, 734.0f, 750.0f})
            for (float x = 250; x < 500; x += 12) model.recordEyeshadowBrush(screen({x, y}), screen({x + 12, y}));
        const Image clip = picture("mods_es_clip_" + std::to_string(b) + ".png");
        const Image layer = model.eyeshadowLayer().pixels();
        int lid = 0, covered = 0;
        for (int y = 0; y < clip.height(); ++y)
            for (int x = 0; x < clip.width(); ++x) {
                const Color4B shape = clip.pixel(x, y);
                if (shape.a < 128) continue;
                const Vec2 point{kEyeshadow.x - clip.width() / 2.0f + x, kEyeshadow.y + clip.height() / 2.0f - 1 - y};
                if (at(whites, kEyes, point).a > 0) continue; // under the open eye
                ++lid;
                covered += layer.pixel(x, y).a >= 150; // a clear colour, not a pale wash
            }
        ASSERT_GT(lid, 500);
        std::printf("eyeshadow brush %d: %d of %d lid pixels covered\n", b, covered, lid);
        EXPECT_GE(covered * 2, lid);
    }
}

// A wipe of foundation ends in a feathered edge, and the cheeks keep their blush under it.
TEST_F(ModelSpriteFaceTest, FoundationFeathersItsEdgeAndKeepsTheBlush) {
    ModelSprite& model = makeModel(game::ModelSkinLight);
    model.refreshFoundation();
    model.refreshColorPen(engine::colors::white, true);
    const float y = 800, end = 400;
    for (float x = 280; x < end; x += 10) model.recordFoundationBrush(screen({x, y}), screen({x + 10, y}));
    const Image layer = model.foundationLayer().pixels();
    const int plateau = at(layer, kFoundation, {330, y}).a;
    ASSERT_GT(plateau, 150);
    float high = -1, low = -1;
    for (float x = 330; x < 520; ++x) {
        const int a = at(layer, kFoundation, {x, y}).a;
        if (high < 0 && a < plateau * 0.9) high = x;
        if (low < 0 && a <= plateau * 0.1) low = x;
    }
    ASSERT_GT(high, 0);
    ASSERT_GT(low, 0);
    std::printf("foundation edge: from 90%% at x %.0f to 10%% at x %.0f\n", high, low);
    EXPECT_GE(low - high, 12) << "a feathered edge, not a hard one";

    // The blush: the cheek keeps its warmth once the sponge has gone over it.
    const Vec2 cheek{472, 630};
    const Color4B bare = shown(shoot(model), cheek);
    for (float yy = 590; yy < 680; yy += 12)
        for (float x = 420; x < 515; x += 10) model.recordFoundationBrush(screen({x, yy}), screen({x + 10, yy}));
    ASSERT_GT(at(model.foundationLayer().pixels(), kFoundation, cheek).a, 150);
    const Color4B made = shown(shoot(model), cheek);
    const int warmthBare = bare.r - bare.g, warmthMade = made.r - made.g;
    std::printf("cheek warmth (red - green): %d bare, %d under foundation\n", warmthBare, warmthMade);
    EXPECT_GE(warmthMade, warmthBare * 0.8);
}

} // namespace
