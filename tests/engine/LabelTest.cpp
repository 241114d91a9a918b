/*
 * Renders Label nodes with real fonts and checks their ink, size, line count and texture. The
 * fixture points the process-wide asset root at the test assets, registers the game fonts and puts
 * the old root back afterwards. Its render helper draws a label into an off-screen target, and its
 * ink helper counts the solid pixels of the picture and those that match a tint. The remaining
 * tests compare texture pointers and content sizes as text and style change.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/render/RenderTarget.h"
#include "engine/text/FontRegistry.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;

class LabelTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        savedRoot_ = FileUtils::instance().assetRoot();
        // The root is set before the fonts are registered, so that font files are looked up among
        // the test assets.
        FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
        Label::registerGameFonts();
    }
    void TearDown() override {
        // Autoreleased labels are let go here, so they do not pile up across tests.
        AutoreleasePool::shared().drain();
        FileUtils::instance().setAssetRoot(savedRoot_);
    }

    // Draws `label` anchored bottom-left into a canvas of its size and reads it back.
    Image render(Label* label) {
        // The canvas is exactly as large as the label, and its size is cut down to whole pixels.
        // The label's anchor is changed to the bottom-left corner and stays that way after the
        // call; with another anchor, part of the text would fall outside the canvas.
        const Size size = label->contentSize();
        RefPtr<RenderTarget> target = RenderTarget::create(int(size.width), int(size.height));
        label->setAnchorPoint({0, 0});
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        label->visit(renderer_, AffineTransform::identity());
        target->end();
        return target->readPixels();
    }

    // Pixels with ink, and how many of them are of `tint` (premultiplied, nearly opaque).
    static std::pair<int, int> ink(const Image& pixels, Color3B tint) {
        int inked = 0, tinted = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const Color4B p = pixels.pixel(x, y);
                // Soft glyph edges are skipped, because their colour is too coarse after
                // premultiplying to judge. This also keeps the division by p.a below away from
                // zero.
                if (p.a < 200) continue;
                ++inked;
                // Divides the alpha back out before comparing: a red of 200 at alpha 200 gives
                // 255, which matches a tint of 255.
                auto near = [&](int premultiplied, int expected) { return std::abs(premultiplied * 255 / p.a - expected) < 30; };
                // The three matches combine to true or false, which adds 1 or 0.
                tinted += near(p.r, tint.r) && near(p.g, tint.g) && near(p.b, tint.b);
            }
        return {inked, tinted};
    }

    Renderer renderer_;
    std::string savedRoot_;
};

TEST_F(LabelTest, RendersLatinAndChineseTextInItsColour) {
    struct Case {
        const char* name;
        const char* text;
        const char* font;
    };
    const Case cases[] = {
        {"Latin in the rounded font", "Hello Belvora", "ec.ttf"},
        {"Latin in Arial", "Hello Belvora", "Arial"},
        {"Chinese through the fallback", "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x85\xAC\xE4\xB8\xBB", "Arial"}, // 你好公主
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::create(c.text, c.font, 32);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->texture(), nullptr);
        EXPECT_GT(label->contentSize().width, 100);
        EXPECT_GT(label->contentSize().height, 28);
        EXPECT_EQ(label->lineCount(), 1);
        label->setColor({255, 0, 0});
        const auto [inked, red] = ink(render(label), {255, 0, 0});
        EXPECT_GT(inked, 150);
        // Equality means that no solid pixel has another colour, so the tint reached the whole
        // text, including glyphs from the fallback font.
        EXPECT_EQ(red, inked);
    }
}

TEST_F(LabelTest, SetsItsTextureAgainOnlyWhenTextOrStyleChanges) {
    Label* label = Label::create("Star", "ec.ttf", 24);
    ASSERT_NE(label, nullptr);
    // The pointer serves as an identity: an unchanged address means that the label kept its
    // texture.
    Texture2D* first = label->texture();
    label->setString("Star");
    // Colour and opacity must not cause a new texture, and neither must setting the same string or
    // font name again.
    label->setColor({0, 0, 255});
    label->setOpacity(100);
    label->setFontName("ec.ttf");
    EXPECT_EQ(label->texture(), first);

    const float width = label->contentSize().width;
    label->setString("Star star");
    EXPECT_NE(label->texture(), first);
    EXPECT_GT(label->contentSize().width, width);

    Texture2D* second = label->texture();
    label->setFontSize(48);
    EXPECT_NE(label->texture(), second);
    EXPECT_GT(label->contentSize().height, 40);
}

TEST_F(LabelTest, DimensionsWrapAndSizeTheBox) {
    // A width of 120 with height 0 fixes the width alone, so the text wraps inside it.
    Label* label = Label::create("one two three four five six", "Arial", 20, {120, 0});
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->lineCount(), 1);
    EXPECT_EQ(label->contentSize().width, 120);

    label->setDimensions({120, 200});
    EXPECT_EQ(label->contentSize(), (Size{120, 200}));

    // Empty text has no texture, yet the fixed box must keep its size, since layout may depend on
    // it. Rendering then works on a 120 x 200 canvas and leaves no ink.
    label->setString("");
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_EQ(label->contentSize(), (Size{120, 200}));
    EXPECT_EQ(ink(render(label), colors::white).first, 0);
}

TEST_F(LabelTest, UnknownFontNamesUseTheDefaultFont) {
    // An unknown name resolves to the same path as Arial, so creating a label with it still gives
    // visible text instead of a null label.
    EXPECT_EQ(Label::fontPathFor("NoSuchFont"), FontRegistry::instance().fontPath("Arial"));
    Label* label = Label::create("Hi", "NoSuchFont", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->texture(), nullptr);
}

} // namespace
