/*
 * Tests the tint and the colour programmes of ColorSprite, partly by reading its state and partly
 * by drawing it and looking at pixels. The fixture builds a 2 × 2 picture with a different colour
 * in each texel and a plain white one; sample() picks one pixel from each enlarged texel of a
 * rendered canvas, and expectSamples() compares the four. The programme tests follow a fixed
 * order: showDesignatingColor() sets a colour, bindCurIsMulticolor() turns it into a programme
 * type, and then radomMultiColorWithBind() shows one colour a call. Random steps draw on the
 * shared GameRandom, so the tests that use them seed it first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "game/play/ColorSprite.h"
#include "game/play/GameRandom.h"
#include "game/support/GameGlTest.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using game::ColorSprite;
using testsupport::colorNear;

constexpr Color4B kOrange{200, 100, 50, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kHalfTeal{100, 200, 150, 128};  // straight alpha; drawn premultiplied
// Each colour channel is multiplied by alpha 128 / 255, so 100 becomes 50, 200 becomes 100 and 150
// becomes 75; alpha itself stays 128.
constexpr Color4B kHalfTealDrawn{50, 100, 75, 128};

// The canvas the sprite is drawn into, and where each of its 2 × 2 texels lands there when the
// sprite sits at the canvas centre scaled by 4 (texels 4 × 4 pixels, sprite spans 4..11).
constexpr int kCanvas = 16;
// One drawn pixel per texel. The tests fill this by position, top row first and left before right,
// so the order of the fields must stay as it is.
struct Samples {
    Color4B topLeft, topRight, bottomLeft, bottomRight;
};
Samples sample(const Image& pixels) {
    // Pixels 4 to 7 belong to the first texel and 8 to 11 to the second, in both directions, so 5
    // and 10 lie inside a texel and not on its border. Row 5 is the upper one, because an Image
    // counts its rows from the top.
    return {pixels.pixel(5, 5), pixels.pixel(10, 5), pixels.pixel(5, 10), pixels.pixel(10, 10)};
}

// Taking the seed from the environment lets a failing random run be repeated. The text is read as
// a decimal number; text that does not begin with one gives seed 0, and without the variable the
// seed is the same on every run.
uint32_t testSeed() {
    const char* text = std::getenv("BELVORA_TEST_SEED");
    return text ? uint32_t(std::strtoul(text, nullptr, 10)) : 20240611u;
}

class ColorSpriteTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        // Orange top-left, white top-right, transparent bottom-left, half-transparent teal
        // bottom-right, as a picture file shows it.
        Image image(2, 2);
        image.setPixel(0, 0, kOrange);
        image.setPixel(1, 0, kWhite);
        image.setPixel(0, 1, kClear);
        image.setPixel(1, 1, kHalfTeal);
        texture_ = pixelTexture(image);
        whiteTexture_ = pixelTexture(whiteImage());
    }

    // On white, a tint shows as itself, since 255 × c / 255 = c, so tests with this picture can
    // compare a drawn pixel directly with the colour they set.
    static Image whiteImage() {
        Image image(2, 2);
        image.fill(kWhite);
        return image;
    }

    // The canvas centre and the scale of 4 are what the pixel positions in sample() rely on;
    // change one and the other has to follow.
    ColorSprite* centredSprite(engine::Texture2D* texture) {
        ColorSprite* sprite = ColorSprite::createWithTexture(texture);
        sprite->setPosition(kCanvas / 2, kCanvas / 2);
        sprite->setScale(4);
        return sprite;
    }

    // Runs `count` multi-colour steps and returns the colour the last one showed.
    static Color3B step(ColorSprite* sprite, int count) {
        // Returns only the last colour, so a test can jump deep into a gradient. The counters live
        // in the sprite, which means two calls in a row continue the same walk: step(s, 1) and
        // then step(s, 79) make up one full segment of 80.
        for (int i = 0; i < count; ++i) sprite->radomMultiColorWithBind();
        return sprite->getCurrentDesignatingColor();
    }

    // The tolerance is for each channel and absorbs the rounding of blending and premultiplying.
    // The corner name in the message tells which texel was wrong.
    static void expectSamples(const Samples& got, const Samples& want, int tolerance = 2) {
        EXPECT_TRUE(colorNear(got.topLeft, want.topLeft, tolerance)) << "top-left";
        EXPECT_TRUE(colorNear(got.topRight, want.topRight, tolerance)) << "top-right";
        EXPECT_TRUE(colorNear(got.bottomLeft, want.bottomLeft, tolerance)) << "bottom-left";
        EXPECT_TRUE(colorNear(got.bottomRight, want.bottomRight, tolerance)) << "bottom-right";
    }

    engine::RefPtr<engine::Texture2D> texture_, whiteTexture_;
};

// The designated colour of (44, 44, 44) is already there on a fresh sprite but must not show:
// while isShowOriginallyColor() holds, the picture is drawn by the standard program.
TEST_F(ColorSpriteTest, FreshSpriteDrawsItsPictureUnchanged) {
    ColorSprite* sprite = centredSprite(texture_.get());
    EXPECT_TRUE(sprite->isShowOriginallyColor());
    EXPECT_EQ(sprite->getCurrentDesignatingColor(), (Color3B{44, 44, 44}));
    EXPECT_EQ(sprite->multiColorType(), 0);
    EXPECT_EQ(sprite->switchCount(), 0);
    EXPECT_EQ(sprite->segmentIndex(), 0);
    expectSamples(sample(render(sprite, kCanvas, kCanvas)), {kOrange, kWhite, kClear, kHalfTealDrawn});
}

// Opacity and colour are set on the node first and left alone, so one sprite shows both sides of
// the rule: the tint program ignores them, the standard program uses them.
TEST_F(ColorSpriteTest, TintMultipliesEachChannelAndIgnoresTheNodesColourAndOpacity) {
    ColorSprite* sprite = centredSprite(texture_.get());
    sprite->setOpacity(64);
    sprite->setColor(Color3B{0, 0, 255});

    // White tint: the picture unchanged, though the node is faded and coloured blue.
    sprite->showDesignatingColor(Color3B{255, 255, 255});
    EXPECT_FALSE(sprite->isShowOriginallyColor());
    expectSamples(sample(render(sprite, kCanvas, kCanvas)), {kOrange, kWhite, kClear, kHalfTealDrawn});

    // A second colour while tinted is used at the next draw.
    sprite->showDesignatingColor(Color3B{255, 128, 0});
    // Each drawn channel is multiplied by tint / 255. Orange (200, 100, 50) becomes (200, 50, 0),
    // and the premultiplied teal (50, 100, 75) becomes (50, 50, 0) with its alpha of 128
    // untouched.
    expectSamples(sample(render(sprite, kCanvas, kCanvas)),
                  {{200, 50, 0, 255}, {255, 128, 0, 255}, kClear, {50, 50, 0, 128}});

    // Back to the standard program: the node's own opacity and colour apply again.
    sprite->showOriginallyColor();
    EXPECT_TRUE(sprite->isShowOriginallyColor());
    EXPECT_EQ(sprite->getCurrentDesignatingColor(), (Color3B{255, 128, 0}));
    const Samples plain = sample(render(sprite, kCanvas, kCanvas));
    // White under the blue node colour gives (0, 0, 255), and an opacity of 64 scales colour and
    // alpha alike, which leaves (0, 0, 64, 64) on the clear canvas.
    EXPECT_TRUE(colorNear(plain.topRight, {0, 0, 64, 64}, 2));

    // And tinting again builds a working program once more.
    sprite->showDesignatingColor(Color3B{0, 255, 0});
    EXPECT_TRUE(colorNear(sample(render(sprite, kCanvas, kCanvas)).topRight, {0, 255, 0, 255}, 2));
}

// Tinted sprites share one program and set their colour as they draw: two of them drawn one
// after the other into one canvas each keep their own colour, and a colour changed between two
// frames reaches the next draw.
TEST_F(ColorSpriteTest, TintedSpritesDrawnTogetherKeepTheirOwnColours) {
    engine::RefPtr<engine::Node> pair = engine::Node::create();
    ColorSprite* left = ColorSprite::createWithTexture(whiteTexture_.get());
    ColorSprite* right = ColorSprite::createWithTexture(whiteTexture_.get());
    left->setPosition(4, 8), right->setPosition(12, 8);
    left->setScale(3), right->setScale(3);
    pair->addChild(left), pair->addChild(right);
    left->showDesignatingColor(Color3B{255, 0, 0});
    right->showDesignatingColor(Color3B{0, 0, 255});
    // This is what makes the test worth having: with one program for both, a colour set only in
    // showDesignatingColor() would leave both sprites in the last colour given, here blue.
    EXPECT_EQ(left->shaderProgram(), right->shaderProgram());
    Image pixels = render(pair.get(), kCanvas, kCanvas);
    EXPECT_TRUE(colorNear(pixels.pixel(4, 8), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixels.pixel(12, 8), {0, 0, 255, 255}, 1));

    // Only the left sprite changes between the two renders; the right one has to stay blue
    // although its neighbour set a new colour in the shared program.
    left->showDesignatingColor(Color3B{0, 255, 0});
    pixels = render(pair.get(), kCanvas, kCanvas);
    EXPECT_TRUE(colorNear(pixels.pixel(4, 8), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixels.pixel(12, 8), {0, 0, 255, 255}, 1));
}

TEST_F(ColorSpriteTest, UnclassifiedSentinelTintsNearlyBlack) {
    ColorSprite* sprite = centredSprite(whiteTexture_.get());
    sprite->showDesignatingColor(Color3B{5, 5, 5});
    EXPECT_EQ(sprite->multiColorType(), 0);
    // The type is worked out in bindCurIsMulticolor() and not in showDesignatingColor(), so (5, 5,
    // 5) without that call is an ordinary dark tint, and a step leaves it alone.
    sprite->radomMultiColorWithBind();  // type 0: nothing happens
    EXPECT_EQ(sprite->getCurrentDesignatingColor(), (Color3B{5, 5, 5}));
    EXPECT_TRUE(colorNear(sample(render(sprite, kCanvas, kCanvas)).topLeft, {5, 5, 5, 255}, 1));
}

TEST_F(ColorSpriteTest, ClassifiesOnlyEqualChannelsFromOneToEight) {
    struct Case {
        Color3B color;
        int type;
    };
    // A programme needs three equal channels with a value from 1 to 8. The cases stand on both
    // sides of each limit: 0 and 9 fall outside, and one differing channel, first or last, is
    // enough for type 0.
    const std::vector<Case> cases = {
        {{1, 1, 1}, 1},   {{5, 5, 5}, 5},       {{8, 8, 8}, 8},       {{1, 1, 2}, 0},
        {{2, 1, 1}, 0},   {{0, 0, 0}, 0},       {{9, 9, 9}, 0},       {{44, 44, 44}, 0},
        {{255, 255, 255}, 0},
    };
    ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
    // One sprite serves all cases, so a type left over from the case before must be overwritten,
    // also by 0: (1, 1, 2) comes straight after (8, 8, 8).
    for (const Case& c : cases) {
        sprite->showDesignatingColor(c.color);
        EXPECT_EQ(sprite->bindCurIsMulticolor(), c.type) << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b);
        EXPECT_EQ(sprite->multiColorType(), c.type);
    }
    // A fresh sprite's (44, 44, 44) is a real colour.
    EXPECT_EQ(ColorSprite::createWithTexture(whiteTexture_.get())->bindCurIsMulticolor(), 0);
}

TEST_F(ColorSpriteTest, StepWithoutProgrammeChangesNothingAndAnyProgrammeSetsScaleThree) {
    ColorSprite* plain = ColorSprite::createWithTexture(whiteTexture_.get());
    plain->setScale(0.5f);
    plain->showDesignatingColor(Color3B{10, 20, 30});
    plain->bindCurIsMulticolor();
    plain->radomMultiColorWithBind();
    EXPECT_EQ(plain->scaleX(), 0.5f);
    EXPECT_EQ(plain->getCurrentDesignatingColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(plain->switchCount(), 0);

    game::GameRandom::seed(testSeed());
    for (uint8_t type = 1; type <= 8; ++type) {
        ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
        // Two different factors show that a step overwrites both axes and does not multiply the
        // scale already there.
        sprite->setScale(0.5f, 2.0f);
        sprite->showDesignatingColor(Color3B{type, type, type});
        ASSERT_EQ(sprite->bindCurIsMulticolor(), type);
        sprite->radomMultiColorWithBind();
        EXPECT_EQ(sprite->scaleX(), 3.0f) << "type " << int(type);
        EXPECT_EQ(sprite->scaleY(), 3.0f) << "type " << int(type);
        EXPECT_NE(sprite->getCurrentDesignatingColor(), (Color3B{type, type, type})) << "type " << int(type);
        // The shown colour is a real colour from now on.
        EXPECT_EQ(sprite->bindCurIsMulticolor(), 0) << "type " << int(type);
    }
}

TEST_F(ColorSpriteTest, RandomBlueStaysInItsRangesRepeatsForASeedAndNeverAdvancesTheCounters) {
    const uint32_t seed = testSeed();
    std::cout << "seed " << seed << " (set BELVORA_TEST_SEED to replay)\n";
    auto run = [&](uint32_t s) {
        // Seeding inside the lambda makes each run start from the same point of the random
        // sequence, which is what lets the last line of the test compare two whole runs.
        game::GameRandom::seed(s);
        ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
        sprite->showDesignatingColor(Color3B{1, 1, 1});
        sprite->bindCurIsMulticolor();
        std::vector<Color3B> shown;
        for (int i = 0; i < 500; ++i) {
            sprite->radomMultiColorWithBind();
            shown.push_back(sprite->getCurrentDesignatingColor());
        }
        EXPECT_EQ(sprite->switchCount(), 0);
        EXPECT_EQ(sprite->segmentIndex(), 0);
        EXPECT_EQ(sprite->multiColorType(), 1);
        return shown;
    };
    const std::vector<Color3B> first = run(seed);
    bool variesR = false, variesG = false, variesB = false;
    for (const Color3B& c : first) {
        EXPECT_TRUE(c.r >= 8 && c.r <= 37 && c.g >= 66 && c.g <= 184 && c.b >= 155 && c.b <= 230)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
        variesR |= c.r != first[0].r, variesG |= c.g != first[0].g, variesB |= c.b != first[0].b;
    }
    // The range check alone would also pass for a colour that never changes, so each channel must
    // differ from its first value at least once in the 500 steps.
    EXPECT_TRUE(variesR && variesG && variesB);
    EXPECT_EQ(run(seed), first);
}

TEST_F(ColorSpriteTest, GradientStepsWalkEightyStepsASegment) {
    struct Case {
        uint8_t type;
        int steps;       // steps from a fresh sprite
        Color3B shown;   // colour shown by the last step
        int switchCount; // counters after it
        int segment;
    };
    // Step n of a segment shows start + (n − 1) × difference / 80 in whole numbers. For type 5,
    // green at step 80 is 22 + 79 × 87 / 80 = 22 + 85 = 107, and 109 appears only as the start of
    // the next segment. The counter goes back to 0 as the segment index moves on, so step 241 = 3
    // × 80 + 1 is the first step of the fourth segment walked, which for three segments is segment
    // 0 again.
    const std::vector<Case> cases = {
        {5, 1, {249, 22, 101}, 1, 0},
        {5, 2, {249, 23, 101}, 2, 0},      // 22 + 1 × 87 / 80
        {5, 80, {254, 107, 137}, 0, 1},    // last step of segment 0, not yet its end colour
        {5, 81, {255, 109, 138}, 1, 1},    // segment 1 begins at its own start
        {5, 241, {249, 22, 101}, 1, 0},    // three segments later, round again
        {2, 80, {128, 24, 118}, 0, 1},     // falling channels truncate toward zero
        {4, 641, {255, 247, 85}, 1, 8},    // segment 8 starts at red 255 though 7 ended at 225
        {8, 481, {255, 255, 255}, 1, 6},
        {8, 561, {223, 73, 255}, 1, 0},    // the wrap starts segment 0 at its own start
    };
    for (const Case& c : cases) {
        ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
        sprite->showDesignatingColor(Color3B{c.type, c.type, c.type});
        sprite->bindCurIsMulticolor();
        EXPECT_EQ(step(sprite, c.steps), c.shown) << "type " << int(c.type) << " step " << c.steps;
        EXPECT_EQ(sprite->switchCount(), c.switchCount) << "type " << int(c.type) << " step " << c.steps;
        EXPECT_EQ(sprite->segmentIndex(), c.segment) << "type " << int(c.type) << " step " << c.steps;
    }
}

TEST_F(ColorSpriteTest, GradientStepDrawsTheShownColour) {
    ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
    sprite->setPosition(kCanvas / 2, kCanvas / 2);
    sprite->showDesignatingColor(Color3B{5, 5, 5});
    sprite->bindCurIsMulticolor();
    // Step 81 is the first of segment 1 and shows (255, 109, 138). The step has also set the scale
    // to 3, so the sprite covers the canvas centre that is read here.
    step(sprite, 81);
    EXPECT_TRUE(colorNear(render(sprite, kCanvas, kCanvas).pixel(8, 8), {255, 109, 138, 255}, 1));
}

TEST_F(ColorSpriteTest, SegmentIndexCarriedFromALongerProgrammeUsesTheLastSegmentThenWraps) {
    ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
    sprite->showDesignatingColor(Color3B{3, 3, 3});
    sprite->bindCurIsMulticolor();
    // After 8 × 80 steps the index stands at 8 with the counter at 0. That index does not exist in
    // type 2, which has two segments.
    step(sprite, 8 * 80);
    ASSERT_EQ(sprite->segmentIndex(), 8);
    ASSERT_EQ(sprite->switchCount(), 0);

    // Changing the programme keeps the counters.
    sprite->showDesignatingColor(Color3B{2, 2, 2});
    ASSERT_EQ(sprite->bindCurIsMulticolor(), 2);
    EXPECT_EQ(sprite->segmentIndex(), 8);
    EXPECT_EQ(step(sprite, 1), (Color3B{126, 23, 117}));  // type 2's segment 1
    EXPECT_EQ(sprite->segmentIndex(), 8);
    // With the one step above, these 79 complete the segment of 80. Only then is the index brought
    // back into range, and as it lands on segment 1, the next step shows the same start colour
    // again.
    step(sprite, 79);
    EXPECT_EQ(sprite->segmentIndex(), 1);  // (8 + 1) mod 2
    EXPECT_EQ(sprite->switchCount(), 0);
    EXPECT_EQ(step(sprite, 1), (Color3B{126, 23, 117}));
}

TEST_F(ColorSpriteTest, BakeOfAScaledSpriteMakesACanvasOfItsBoundingBox) {
    ColorSprite* sprite = ColorSprite::createWithTexture(texture_.get());
    sprite->setPosition(100, 70);
    sprite->setScale(3);
    sprite->showDesignatingColor(Color3B{255, 128, 0});

    engine::Sprite* baked = sprite->getCurrentColorSprite();
    ASSERT_NE(baked, nullptr);
    // The 2 × 2 picture at scale 3 has a bounding box of 6 × 6, and the canvas is that large in
    // points and in pixels. The sprite's own position must read as before once the bake is over.
    EXPECT_EQ(baked->contentSize(), (engine::Size{6, 6}));
    EXPECT_EQ(baked->texture()->pixelWidth(), 6);
    EXPECT_EQ(baked->texture()->pixelHeight(), 6);
    EXPECT_EQ(baked->blendFunc(), (engine::BlendFunc{1, 0x0303}));
    EXPECT_EQ(sprite->position(), (engine::Vec2{100, 70}));

    // Flipped the right way up, it shows the tinted picture.
    baked->setFlipY(true);
    baked->setPosition(kCanvas / 2, kCanvas / 2);
    const Image pixels = render(baked, kCanvas, kCanvas);  // spans 5..10, texels 3 pixels
    EXPECT_TRUE(colorNear(pixels.pixel(6, 6), {200, 50, 0, 255}, 2));
    EXPECT_TRUE(colorNear(pixels.pixel(9, 6), {255, 128, 0, 255}, 2));
    EXPECT_TRUE(colorNear(pixels.pixel(6, 9), kClear, 0));
    EXPECT_TRUE(colorNear(pixels.pixel(9, 9), {50, 50, 0, 128}, 2));
}

TEST_F(ColorSpriteTest, BakeIncludesChildren) {
    ColorSprite* sprite = ColorSprite::createWithTexture(whiteTexture_.get());
    sprite->setScale(4);
    ColorSprite* child = ColorSprite::createWithTexture(whiteTexture_.get());
    child->showDesignatingColor(Color3B{0, 0, 255});
    // The child is placed in the parent's unscaled 2 × 2 space. At half size it covers one unit
    // there, which the parent's scale of 4 turns into a 4 × 4 block of the 8 × 8 bake, so pixel
    // (1, 6) lies on it and (6, 1) does not.
    child->setPosition(0.5f, 0.5f);  // over the parent's bottom-left texel
    child->setScale(0.5f);
    sprite->addChild(child);

    engine::Sprite* baked = sprite->getCurrentColorSprite();
    ASSERT_NE(baked, nullptr);
    baked->setFlipY(true);
    baked->setPosition(4, 4);
    const Image pixels = render(baked, 8, 8);
    EXPECT_TRUE(colorNear(pixels.pixel(1, 6), {0, 0, 255, 255}, 2));  // the child
    EXPECT_TRUE(colorNear(pixels.pixel(6, 1), kWhite, 2));
}

TEST_F(ColorSpriteTest, FailedConstructionGivesNull) {
    testsupport::LogCapture log;
    EXPECT_EQ(ColorSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(ColorSprite::create("no_such_picture.png"), nullptr);

    ColorSprite* flat = ColorSprite::createWithTexture(whiteTexture_.get());
    // The picture is 2 units wide, and 2 × 0.2 = 0.4 leaves no whole pixel for a canvas. The bake
    // then gives null and logs the reason, so callers have to check its result.
    flat->setScale(0.2f);  // a bounding box under one pixel
    EXPECT_EQ(flat->getCurrentColorSprite(), nullptr);
    EXPECT_TRUE(log.contains("ColorSprite: cannot bake"));
}

} // namespace
