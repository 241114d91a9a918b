/*
 * Draws a sprite of one texel on a small canvas and compares the pixel read back from the centre
 * with a colour worked out by hand. Each case makes its sprite with spriteOf, sets hue, saturation
 * or lightness where needed and reads the result through drawn, so the expected values pin down
 * the colour arithmetic, the blending and the discarding of transparent texels. The last test
 * draws nothing and checks that creation fails with null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "game/play/HSLSprite.h"
#include "game/support/GameGlTest.h"

namespace {

using engine::Color4B;
using engine::Image;
using game::HSLSprite;
using testsupport::colorNear;

constexpr int kCanvas = 8;

class HSLSpriteTest : public gametest::GameGlTest {
protected:
    // A sprite of one texel, filling the whole canvas.
    HSLSprite* spriteOf(Color4B texel) {
        Image image(1, 1);
        image.fill(texel);
        textures_.push_back(pixelTexture(image));
        HSLSprite* sprite = HSLSprite::createWithTexture(textures_.back().get());
        sprite->setPosition(kCanvas / 2, kCanvas / 2);
        sprite->setScale(kCanvas);
        return sprite;
    }

    // The clear colour defaults to transparent black, so a half-transparent texel comes back as
    // its premultiplied value alone, with no background mixed in.
    Color4B drawn(HSLSprite* sprite, engine::Color4F clear = {0, 0, 0, 0}) {
        return render(sprite, kCanvas, kCanvas, clear).pixel(kCanvas / 2, kCanvas / 2);
    }

    // Keeps a reference to each texture handed to a sprite as a raw pointer, until the fixture is
    // destroyed.
    std::vector<engine::RefPtr<engine::Texture2D>> textures_;
};

TEST_F(HSLSpriteTest, NeutralSettingsDrawThePictureUnchanged) {
    struct Case {
        Color4B texel, expected;  // texel straight, expected premultiplied
    };
    // The last case shows the premultiplying: 100, 200, 150 at alpha 128 is scaled by 128/255 to
    // about 50, 100, 75.
    const std::vector<Case> cases = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}}, {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}},           {{30, 200, 90, 255}, {30, 200, 90, 255}},
        {{90, 60, 240, 255}, {90, 60, 240, 255}},   {{120, 120, 120, 255}, {120, 120, 120, 255}},
        {{100, 200, 150, 128}, {50, 100, 75, 128}},
    };
    for (const Case& c : cases) {
        HSLSprite* sprite = spriteOf(c.texel);
        EXPECT_EQ(sprite->getH(), 0.f);
        EXPECT_EQ(sprite->getS(), 0.f);
        EXPECT_EQ(sprite->getL(), 0.f);
        EXPECT_TRUE(colorNear(drawn(sprite), c.expected, 2))
            << "texel " << int(c.texel.r) << "," << int(c.texel.g) << "," << int(c.texel.b) << "," << int(c.texel.a);
    }
}

TEST_F(HSLSpriteTest, DiscardsFullyTransparentTexels) {
    // With a replacing blend a transparent texel that was drawn would erase the background.
    HSLSprite* sprite = spriteOf({0, 0, 0, 0});
    sprite->setBlendFunc(engine::BlendFunc::opaque());
    // The tolerance is 0 because nothing may be drawn: the blue clear colour has to come back
    // exactly.
    EXPECT_TRUE(colorNear(drawn(sprite, {0, 0, 1, 1}), {0, 0, 255, 255}, 0));
}

TEST_F(HSLSpriteTest, AdjustsHueSaturationAndLightness) {
    struct Case {
        Color4B texel;
        float h, s, l;
        Color4B expected;
    };
    // Hue is added in degrees and wraps: blue at 240 plus 90 gives 330. Lightness scales the
    // channels, so 100 doubles 100, 50, 50. Saturation scales the distance from the middle of the
    // largest and smallest channel: 200, 100, 100 lies 50 either side of 150, and S 100 makes that
    // 100, giving 250, 50, 50.
    const std::vector<Case> cases = {
        {{255, 0, 0, 255}, 120, 0, 0, {0, 255, 0, 255}},
        {{255, 0, 0, 255}, -120, 0, 0, {0, 0, 255, 255}},
        {{255, 0, 0, 255}, 180, 0, 0, {0, 255, 255, 255}},
        {{255, 0, 0, 255}, 0, -100, 0, {128, 128, 128, 255}},
        {{255, 0, 0, 255}, 0, 0, -50, {128, 0, 0, 255}},
        {{100, 50, 50, 255}, 0, 0, 100, {200, 100, 100, 255}},
        {{200, 100, 100, 255}, 0, 100, 0, {250, 50, 50, 255}},
        {{200, 50, 50, 255}, 0, 100, 0, {250, 0, 0, 255}},  // saturation 1.2 clamped to 1
        {{0, 0, 255, 255}, 90, 0, 0, {255, 0, 128, 255}},
        {{200, 100, 100, 255}, 0, -50, 0, {175, 125, 125, 255}},
    };
    for (const Case& c : cases) {
        HSLSprite* sprite = spriteOf(c.texel);
        sprite->setH(c.h);
        sprite->setS(c.s);
        sprite->setL(c.l);
        EXPECT_TRUE(colorNear(drawn(sprite), c.expected, 2))
            << "H " << c.h << " S " << c.s << " L " << c.l << " on " << int(c.texel.r) << "," << int(c.texel.g) << ","
            << int(c.texel.b);
    }
}

TEST_F(HSLSpriteTest, FailedConstructionGivesNull) {
    testsupport::LogCapture log;
    EXPECT_EQ(HSLSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(HSLSprite::create("no_such_picture.png"), nullptr);
}

} // namespace
