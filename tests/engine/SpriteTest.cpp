/*
 * Draws sprites into an off-screen canvas and checks the pixels that come back, along with
 * draw-call counts, vertex colours and blend modes. The first fixture holds a small four-colour
 * texture, a renderer and a canvas for each test; a node is visited between the canvas's begin and
 * end, and only then are the pixels read. One sample per quadrant is enough to tell a flip, a
 * turn, a tint or a wrong rectangle apart. A second fixture loads pictures from a temporary folder
 * through the shared file and texture singletons, whose state it puts back. The last test compares
 * each sprite's own way of drawing with a forced full quad.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

// Four different colours, so each flip or quarter turn gives its own arrangement. All have alpha
// 255, which makes their straight and premultiplied bytes the same.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// A 4 × 4 picture in four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right (as a picture file shows it).
Image quadrantImage() {
    Image image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
    return image;
}

class SpriteTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        texture_ = Texture2D::createWithImage(quadrantImage());
        // Nearest sampling keeps the texel borders hard when the picture is enlarged. In the
        // texture rectangle test, canvas pixel 5 falls at texel coordinate 2 + 1.5 / 4 = 2.375,
        // where linear filtering would mix some of the neighbouring red into the green.
        texture_->setAliasTexParameters();
        target_ = RenderTarget::create(16, 16);
    }
    // Lets go of what the test left in the autorelease pool while the fixture's texture and canvas
    // still exist; the members are destroyed only after TearDown.
    void TearDown() override { AutoreleasePool::shared().drain(); }

    // Draws `node` into the 16 × 16 canvas and reads it back, top row first.
    Image render(Node* node) {
        // The clear colour has alpha 0, so a pixel that nothing touched reads back as alpha 0. The
        // checks just outside a sprite rely on this.
        target_->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        node->visit(renderer_, AffineTransform::identity());
        // Must come before the read: quads can still be waiting in the renderer's batch, and end()
        // draws them into the canvas.
        target_->end();
        return target_->readPixels();
    }

    // A sprite on the quadrant texture, scaled to 8 × 8 points, centred in the canvas.
    Sprite* centredSprite() {
        Sprite* sprite = Sprite::createWithTexture(texture_.get());
        // The 4 × 4 sprite at scale 2 reaches 4 points either way from (8, 8), so it covers 4 to
        // 12 on both axes. Being centred, it covers the same pixel rows whether they are counted
        // from the top or from the bottom.
        sprite->setPosition(8, 8);
        sprite->setScale(2);
        return sprite;
    }

    // Colours of the sprite's four quadrants in the canvas: top-left, top-right, bottom-left,
    // bottom-right (the sprite spans canvas pixels 4..11).
    static void expectQuadrants(const Image& pixels, Color4B tl, Color4B tr, Color4B bl, Color4B br, int tolerance = 1) {
        // Samples 5 and 10 lie one pixel inside the sprite's outer edge and two away from the
        // border between quadrants, which runs between pixels 7 and 8. Small rounding in placement
        // therefore can't pick up a neighbour's colour.
        EXPECT_TRUE(colorNear(pixels.pixel(5, 5), tl, tolerance)) << "top-left";
        EXPECT_TRUE(colorNear(pixels.pixel(10, 5), tr, tolerance)) << "top-right";
        EXPECT_TRUE(colorNear(pixels.pixel(5, 10), bl, tolerance)) << "bottom-left";
        EXPECT_TRUE(colorNear(pixels.pixel(10, 10), br, tolerance)) << "bottom-right";
    }

    Renderer renderer_;
    RefPtr<Texture2D> texture_;
    RefPtr<RenderTarget> target_;
};

TEST_F(SpriteTest, DrawsItsTextureCentredOnItsPositionTheRightWayUp) {
    Sprite* sprite = centredSprite();
    EXPECT_EQ(sprite->anchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->contentSize(), (Size{4, 4}));
    // A texture made from an image is uploaded premultiplied, and the sprite takes the matching
    // blend without being told.
    EXPECT_EQ(sprite->blendFunc(), BlendFunc::premultiplied());
    const Image pixels = render(sprite);
    expectQuadrants(pixels, kRed, kGreen, kBlue, kWhite);
    // The sprite covers pixels 4 to 11, so 3 and 12 are the first ones outside it. A quad one
    // pixel too large or shifted would leave alpha there.
    EXPECT_EQ(pixels.pixel(3, 8).a, 0);  // just left of the sprite
    EXPECT_EQ(pixels.pixel(12, 8).a, 0); // just right of it
    EXPECT_EQ(pixels.pixel(8, 3).a, 0);  // just above it
}

TEST_F(SpriteTest, FlipsTintAndOpacityChangeThePicture) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        Color3B color;
        uint8_t opacity;
        Color4B tl, tr, bl, br;
    };
    // With premultiplied colour, opacity scales all four channels and not alpha alone: 255 × 128 /
    // 255 = 128. Over a clear canvas the blend adds nothing, so these values arrive unchanged.
    const Color4B halfRed{128, 0, 0, 128}, halfGreen{0, 128, 0, 128}, halfBlue{0, 0, 128, 128}, halfWhite{128, 128, 128, 128};
    // The last four columns are the colours expected at top-left, top-right, bottom-left and
    // bottom-right. A tint multiplies channel by channel: under {255, 0, 0} green becomes 0, 0, 0
    // with its alpha still 255, while white becomes red.
    const Case cases[] = {
        {"flip x", true, false, colors::white, 255, kGreen, kRed, kWhite, kBlue},
        {"flip y", false, true, colors::white, 255, kBlue, kWhite, kRed, kGreen},
        {"both", true, true, colors::white, 255, kWhite, kBlue, kGreen, kRed},
        {"red tint keeps only red", false, false, {255, 0, 0}, 255, kRed, {0, 0, 0, 255}, {0, 0, 0, 255}, kRed},
        {"half opacity, premultiplied", false, false, colors::white, 128, halfRed, halfGreen, halfBlue, halfWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite for each case, so no flip, tint or opacity carries over from the one
        // before.
        Sprite* sprite = centredSprite();
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        // Half opacity is rounded on its way through the vertex colour and the blend, so a
        // difference of two steps is accepted.
        expectQuadrants(render(sprite), c.tl, c.tr, c.bl, c.br, 2);
    }
}

TEST_F(SpriteTest, ParentOpacityCascadesIntoTheVertexColour) {
    Node* parent = Node::create();
    // Opacity reaches the children only where the parent has cascading switched on. The sprite's
    // own opacity stays 255, so its effective value is 255 × 128 / 255 = 128.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = centredSprite();
    parent->addChild(sprite);
    // Read before anything is drawn: the parent's opacity was set before the sprite was added, and
    // the quad must already include it without a visit.
    EXPECT_EQ(sprite->quad().bl.color, (Color4B{128, 128, 128, 128}));
    expectQuadrants(render(parent), {128, 0, 0, 128}, {0, 128, 0, 128}, {0, 0, 128, 128}, {128, 128, 128, 128}, 2);
}

TEST_F(SpriteTest, TextureRectShowsPartOfTheTextureCountedFromTheTop) {
    // The top-right quadrant (green), 2 × 2 texels, drawn 8 × 8.
    Sprite* sprite = Sprite::createWithTexture(texture_.get(), Rect{2, 0, 2, 2});
    // The size comes from the rectangle, not from the 4 × 4 texture. Scale 4 below then gives 2 ×
    // 4 = 8 points, so the usual sample points still fit.
    EXPECT_EQ(sprite->contentSize(), (Size{2, 2}));
    sprite->setPosition(8, 8);
    sprite->setScale(4);
    expectQuadrants(render(sprite), kGreen, kGreen, kGreen, kGreen);

    sprite->setTextureRect(Rect{0, 2, 4, 2}); // the bottom half: blue then white
    // The new rectangle is 4 × 2 texels, so scales 2 and 4 stretch it to 8 × 8 again. This also
    // shows that the content size followed the new rectangle; with the old 2 × 2 size the left and
    // right samples would miss their places.
    sprite->setScale(2, 4);
    expectQuadrants(render(sprite), kBlue, kWhite, kBlue, kWhite);
}

TEST_F(SpriteTest, RotationAndAnchorPlaceTheQuad) {
    Sprite* sprite = centredSprite();
    sprite->setRotation(90); // clockwise: the top-left quadrant moves to the top-right
    // Each corner takes the colour of the corner before it, going clockwise: top-left gets blue
    // from bottom-left, top-right gets red, bottom-right gets green and bottom-left gets white.
    expectQuadrants(render(sprite), kBlue, kRed, kWhite, kGreen);

    Sprite* corner = Sprite::createWithTexture(texture_.get());
    // With the anchor at its own bottom-left corner, the unscaled sprite covers points 0 to 4 from
    // the canvas origin, which is at the bottom. Read back top row first, that is columns 0 to 3
    // and rows 12 to 15, so (4, 11) is the first pixel diagonally outside.
    corner->setAnchorPoint({0, 0});
    corner->setPosition(0, 0);
    const Image pixels = render(corner);
    EXPECT_TRUE(colorNear(pixels.pixel(0, 15), kBlue));  // bottom-left of the canvas
    EXPECT_TRUE(colorNear(pixels.pixel(3, 12), kGreen)); // top-right of the sprite
    EXPECT_EQ(pixels.pixel(4, 11).a, 0);
}

TEST_F(SpriteTest, StraightAlphaTextureGetsStraightBlendAndUnscaledVertexColour) {
    const Color4B halfRed{255, 0, 0, 128}; // straight alpha
    // The last argument says the bytes are not premultiplied. The sprite has to carry that over
    // into both its blend and its vertex colour.
    RefPtr<Texture2D> straight = Texture2D::createWithData(&halfRed, TexturePixelFormat::RGBA8888, 1, 1, false);
    Sprite* sprite = Sprite::createWithTexture(straight.get());
    EXPECT_EQ(sprite->blendFunc(), BlendFunc::straight());
    sprite->setOpacity(128);
    // A straight blend multiplies the colour by alpha itself, so opacity goes into alpha only.
    // Scaling the colour here as well would darken the picture twice.
    EXPECT_EQ(sprite->quad().bl.color, (Color4B{255, 255, 255, 128}));

    sprite->setBlendFunc(BlendFunc::additive()); // an explicit blend survives a texture change
    sprite->setTexture(texture_.get());
    EXPECT_EQ(sprite->blendFunc(), BlendFunc::additive());
    // The new texture is premultiplied, so the same opacity of 128 now scales the colour channels
    // too, even though the blend stays as it was set.
    EXPECT_EQ(sprite->quad().bl.color, (Color4B{128, 128, 128, 128}));
}

TEST_F(SpriteTest, ManySpritesOnOneTextureBatchIntoOneDrawCall) {
    Node* root = Node::create();
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture_.get());
        // Positions repeat after 16 × 16 = 256 sprites and overlap heavily. The single call thus
        // has to come from the shared texture and drawing state, not from the sprites' layout.
        sprite->setPosition(float(i % 16), float(i / 16 % 16));
        root->addChild(sprite);
    }
    target_->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    // Taken after the canvas was cleared, so whatever clearing may add to the count is left out of
    // the difference.
    const unsigned before = renderer_.frameStats().drawCalls;
    root->visit(renderer_, AffineTransform::identity());
    // Pushes out the batch that is still collecting; without it the count could be read before the
    // last quads are drawn.
    renderer_.flush();
    EXPECT_EQ(renderer_.frameStats().drawCalls - before, 1u);
    target_->end();
}

// What a game's tinted sprite does: its own program with a uniform, drawn through the custom
// draw helpers. It must draw exactly where a plain sprite draws and count one call.
class TintedSprite : public Sprite {
public:
    // The one-argument init called here is the base class's, made visible by the using declaration
    // below. It reaches the two-argument override through virtual dispatch, so creating a sprite
    // this way also sets up its program.
    static TintedSprite* create(Texture2D* texture) {
        return createWith(new TintedSprite, [&](TintedSprite* s) { return s->initWithTexture(texture); });
    }
    using Sprite::initWithTexture;
    bool initWithTexture(Texture2D* texture, const Rect& rect) override {
        // Counted so that the test can tell that creation enters this override exactly once,
        // neither skipping it nor running it twice.
        ++initCalls;
        // The base goes first, and its failure is passed on before a program is made. The
        // qualified name keeps this from calling the override again.
        if (!Sprite::initWithTexture(texture, rect)) return false;
        static const char* frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec3 tint;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(texel.rgb * tint, texel.a);
})";
        // The fragment shader is linked with the engine's own vertex shader, so its varyings must
        // keep the names that shader writes; GLSL matches them by name.
        GLProgram* program = GLProgram::createLinked(shaders::positionTextureColorVert, frag);
        if (!program) return false;
        setShaderProgram(program);
        // A uniform's location belongs to one linked program, so it is looked up after linking and
        // has to be looked up again if the program is ever replaced.
        tintLocation_ = program->uniformLocation("tint");
        return true;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        if (!beginCustomDraw(renderer, nodeToWorld)) return;
        // GL sets uniforms on the program in use, so the value goes between the two helpers, and
        // again on each draw. The factors (0, 1, 1) remove red and leave green and blue alone. If
        // beginCustomDraw returns false, neither the uniform nor endCustomDraw is reached.
        shaderProgram()->setUniform3f(tintLocation_, 0, 1, 1);
        endCustomDraw(renderer);
    }
    int initCalls = 0;

private:
    int tintLocation_ = -1;
};

TEST_F(SpriteTest, CustomDrawWithItsOwnProgramMatchesAPlainSpritePlusItsUniform) {
    TintedSprite* sprite = TintedSprite::create(texture_.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->initCalls, 1);
    sprite->setPosition(8, 8);
    sprite->setScale(2);
    sprite->setFlipX(true);
    Node* root = Node::create();
    root->addChild(sprite);
    Sprite* plain = Sprite::createWithTexture(texture_.get()); // batched after the custom draw
    plain->setPosition(1, 1);
    // At half scale the sprite is 2 × 2 points around (1, 1), so it fills the two bottom rows, 14
    // and 15, at the left edge. It stays clear of the tinted sprite, which starts at 4.
    plain->setScale(0.5f);
    root->addChild(plain);

    target_->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    const unsigned before = renderer_.frameStats().drawCalls;
    root->visit(renderer_, AffineTransform::identity());
    target_->end();
    // One call for the custom draw and one for the batch with the plain sprite. The count is read
    // after end() because that batch is still waiting until then.
    EXPECT_EQ(renderer_.frameStats().drawCalls - before, 2u);
    const Image pixels = target_->readPixels();
    // Flipped and with red removed: green, black (from red), white → cyan, blue.
    expectQuadrants(pixels, kGreen, {0, 0, 0, 255}, {0, 255, 255, 255}, kBlue);
    EXPECT_GT(pixels.pixel(1, 14).a, 0); // the plain sprite drew after it
}

class SpriteFileTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable string
        // and not a temporary or a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "sprite-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ + "/pics");
        ASSERT_TRUE(quadrantImage().saveToFile(root_ + "/pics/quads.png"));
        // FileUtils is one shared instance that outlives the test, so its root and search paths
        // are kept here for TearDown to restore.
        savedRoot_ = FileUtils::instance().assetRoot();
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setAssetRoot(root_);
        // The search path is relative to the asset root, so "quads.png" is found as root_ +
        // "/pics/quads.png".
        FileUtils::instance().setSearchPaths({"pics"});
    }
    void TearDown() override {
        // The pool is drained first so that sprites give up their textures, then the cache drops
        // its own. Emptying the cache also keeps a later test from being handed a picture of the
        // same name from this folder.
        AutoreleasePool::shared().drain();
        TextureCache::instance().removeAll();
        FileUtils::instance().setSearchPaths(savedPaths_);
        FileUtils::instance().setAssetRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }
    std::string root_, savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(SpriteFileTest, CreateFindsPicturesThroughSearchPathsAndSharesTheTexture) {
    Sprite* a = Sprite::create("quads.png");
    Sprite* b = Sprite::create("quads.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both sprites must point at the same texture object, which shows that the second create was
    // served by the cache and not by another load.
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(a->contentSize(), (Size{4, 4}));

    testsupport::LogCapture log;
    // A picture that can't be loaded gives a null sprite and a log line naming it, so callers of
    // create have to check the result.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

} // namespace

namespace trimming {

// A 24 × 20 picture, clear but for a blob of varied colour and alpha; `atEdge` moves the blob
// against the right edge (clamping then repeats its texels past the edge).
Image blobImage(bool atEdge) {
    Image image(24, 20);
    // The blob is 7 texels wide: columns 9 to 15, or 17 to 23, where 23 is the last column of the
    // picture.
    const int left = atEdge ? 17 : 9;
    // Alpha runs from 60 in row 5 to 60 + 25 × 7 = 235 in row 12. No blob texel is fully clear, so
    // the part that can show is exactly this rectangle.
    for (int y = 5; y < 13; ++y)
        for (int x = left; x < left + 7; ++x)
            image.setPixel(x, y, {uint8_t(40 * (x - left)), uint8_t(200 - 10 * y), 180, uint8_t(60 + 25 * (y - 5))});
    return image;
}

Image opaqueImage() {
    Image image(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) image.setPixel(x, y, {uint8_t(20 * x), uint8_t(25 * y), 90, 255});
    return image;
}

} // namespace trimming

// Leaving out what only clear texels reach, and dropping the blend of opaque pictures, must not
// change a pixel: each case is drawn over a busy background once as the sprite draws itself and
// once forced through the full quad (an explicit program turns both off).
TEST_F(SpriteTest, DrawingOnlyWhatCanShowChangesNoPixel) {
    using namespace trimming;
    const RefPtr<Texture2D> blob = Texture2D::createWithImage(blobImage(false));
    const RefPtr<Texture2D> edgeBlob = Texture2D::createWithImage(blobImage(true));
    const RefPtr<Texture2D> opaque = Texture2D::createWithImage(opaqueImage());
    const RefPtr<Texture2D> clear = Texture2D::createWithImage(Image(8, 8));
    // A backdrop that changes from pixel to pixel: a quad cut too short or a blend dropped by
    // mistake shows up here, where a flat colour might hide it.
    Image backdrop(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) backdrop.setPixel(x, y, {uint8_t(8 * x), uint8_t(8 * y), uint8_t(255 - 8 * x), 255});
    const RefPtr<Texture2D> background = Texture2D::createWithImage(backdrop);

    struct Case {
        const char* name;
        Texture2D* texture;
        Rect rect; ///< empty: the whole texture
        float scale, rotation;
        bool flipX, flipY;
        uint8_t opacity;
        BlendFunc blend;
    };
    // Its width is 0, which makes the loop below choose the overload that takes the whole texture.
    const Rect whole{};
    // The rectangle past the edge runs from column 10 to 30 on a texture 24 wide, so its last 6
    // columns repeat the blob's colours and must not be trimmed as clear. The half-faded opaque
    // picture still needs its blend, because opacity 128 lets the backdrop through. The all-clear
    // one must leave the backdrop untouched.
    const Case cases[] = {
        {"plain", blob.get(), whole, 1, 0, false, false, 255, BlendFunc::premultiplied()},
        {"scaled and turned", blob.get(), whole, 1.37f, 33, false, false, 255, BlendFunc::premultiplied()},
        {"shrunk", blob.get(), whole, 0.61f, -12, false, false, 200, BlendFunc::premultiplied()},
        {"flipped both ways", blob.get(), whole, 1.2f, 0, true, true, 255, BlendFunc::premultiplied()},
        {"a rectangle cutting the blob", blob.get(), Rect{11, 3, 9, 8}, 1.5f, 10, true, false, 255,
         BlendFunc::premultiplied()},
        {"a rectangle past the edge the blob touches", edgeBlob.get(), Rect{10, 2, 20, 14}, 1, 0, false, true, 255,
         BlendFunc::premultiplied()},
        {"additive", blob.get(), whole, 1.1f, 5, false, false, 255, BlendFunc::additive()},
        {"over the destination's alpha", blob.get(), whole, 1, 0, false, false, 255, BlendFunc{0x0304, 0x0303}},
        {"opaque", opaque.get(), whole, 1.7f, 20, false, false, 255, BlendFunc::premultiplied()},
        {"opaque, half faded", opaque.get(), whole, 1.7f, 20, false, false, 128, BlendFunc::premultiplied()},
        {"opaque, straight blend", opaque.get(), whole, 1, 0, true, false, 255, BlendFunc::straight()},
        {"all clear", clear.get(), whole, 2, 0, false, false, 255, BlendFunc::premultiplied()},
    };
    RefPtr<RenderTarget> canvas = RenderTarget::create(32, 32);
    GLProgram* standard = ProgramCache::instance().program(StandardProgram::PositionTextureColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image shots[2];
        // Pass 0 lets the sprite choose how to draw and pass 1 forces the full quad. Both passes
        // build everything anew, so only the program setting differs between them.
        for (int forced = 0; forced < 2; ++forced) {
            RefPtr<Sprite> back = Sprite::createWithTexture(background.get());
            back->setPosition(16, 16);
            RefPtr<Sprite> sprite = c.rect.size.width > 0 ? Sprite::createWithTexture(c.texture, c.rect)
                                                          : Sprite::createWithTexture(c.texture);
            // A fractional position puts the quad's edges between pixels, where a trimmed quad
            // with slightly wrong corners or texture coordinates would sample differently.
            sprite->setPosition(15.3f, 16.6f);
            sprite->setScale(c.scale);
            sprite->setRotation(c.rotation);
            sprite->setFlipX(c.flipX);
            sprite->setFlipY(c.flipY);
            sprite->setOpacity(c.opacity);
            sprite->setBlendFunc(c.blend);
            if (forced) sprite->setShaderProgram(standard);
            canvas->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
            back->visit(renderer_, AffineTransform::identity());
            sprite->visit(renderer_, AffineTransform::identity());
            canvas->end();
            shots[forced] = canvas->readPixels();
        }
        int worst = 0;
        // Takes the largest difference over all bytes, alpha included, so one wrong pixel fails
        // the case instead of being averaged away.
        for (size_t i = 0; i < shots[0].byteSize(); ++i)
            worst = std::max(worst, std::abs(int(shots[0].data()[i]) - int(shots[1].data()[i])));
        // One step is allowed, since the two quads may interpolate and round slightly differently.
        EXPECT_LE(worst, 1);
    }
}
