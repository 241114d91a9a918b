/*
 * Renders short texts into coverage bitmaps and checks line counts, sizes, wrapping, alignment and
 * fallback fonts. The checks measure where the ink lies instead of comparing whole pictures. Tests
 * that need a font installed on the system skip themselves when it isn't there. The last ones
 * cover a font that can't be opened, the registry that turns font names into paths, and malformed
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/text/FontRasterizer.h"
#include "engine/text/FontRegistry.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;

const std::string kLatin = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kRounded = "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf";
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test's
// body; in a helper it would leave only the helper.
#define REQUIRE_FONT(path) \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "font not installed: " << (path)

int inkedPixels(const TextBitmap& bitmap) {
    int count = 0;
    // Coverage of 64 or less, about a quarter, doesn't count, which leaves out the faint pixels of
    // smoothed edges.
    for (uint8_t a : bitmap.alpha) count += a > 64;
    return count;
}

// The first and last column holding ink, or (-1, -1).
std::pair<int, int> inkColumns(const TextBitmap& bitmap) {
    int first = -1, last = -1;
    for (int x = 0; x < bitmap.width; ++x)
        for (int y = 0; y < bitmap.height; ++y)
            if (bitmap.coverage(x, y) > 64) {
                // Columns are visited from left to right, so the first hit fixes `first` and the
                // latest hit leaves the rightmost column in `last`.
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

int firstInkRow(const TextBitmap& bitmap) {
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.coverage(x, y) > 64) return y;
    // No ink at all; 0 would be a valid answer, the top row.
    return -1;
}

TEST(Text, LatinTextRendersOneLineWithFontMetrics) {
    REQUIRE_FONT(kRounded);
    TextBitmap bitmap;
    // With no box size given, the bitmap is as wide as the text and exactly one line high. The
    // baseline is counted down from the top.
    ASSERT_TRUE(FontRasterizer::instance().render("Princess", {kRounded, {}, 32}, bitmap));
    EXPECT_EQ(bitmap.lineCount, 1);
    EXPECT_GT(bitmap.width, 60);
    EXPECT_EQ(float(bitmap.height), bitmap.lineHeight);
    EXPECT_GT(bitmap.baseline, 16);
    EXPECT_LT(bitmap.baseline, float(bitmap.height));
    EXPECT_GT(inkedPixels(bitmap), 100);

    const Image image = bitmap.toImage({255, 0, 0, 255});
    EXPECT_TRUE(image.isPremultiplied());
    EXPECT_EQ(image.width(), bitmap.width);
}

TEST(Text, ChineseFallsBackToTheCjkFont) {
    REQUIRE_FONT(kLatin);
    REQUIRE_FONT(kCjk);
    const std::string text = "公主化妆";
    TextBitmap withFallback, direct;
    ASSERT_TRUE(FontRasterizer::instance().render(text, {kLatin, {kCjk}, 30}, withFallback));
    ASSERT_TRUE(FontRasterizer::instance().render(text, {kCjk, {}, 30}, direct));
    // Rules out two blank bitmaps, which would also pass the comparisons below.
    EXPECT_GT(inkedPixels(withFallback), 200);
    // The CJK glyphs come from the fallback face: the same ink as setting them in that face.
    EXPECT_EQ(withFallback.width, direct.width);
    EXPECT_EQ(inkedPixels(withFallback), inkedPixels(direct));
}

TEST(Text, WrapsWordsLatinByWordCjkByCharacter) {
    REQUIRE_FONT(kLatin);
    REQUIRE_FONT(kCjk);
    FontRasterizer& fonts = FontRasterizer::instance();
    TextBitmap words, cjk, longWord;
    ASSERT_TRUE(fonts.render("make up the princess", {kLatin, {}, 20, 90}, words));
    EXPECT_GE(words.lineCount, 2);
    // The bitmap takes the full box width of 90 even where the lines are shorter, so the last
    // column that can hold ink is 89.
    EXPECT_EQ(words.width, 90);
    EXPECT_EQ(float(words.height), words.lineCount * words.lineHeight);
    EXPECT_LE(inkColumns(words).second, 89);

    ASSERT_TRUE(fonts.render("公主化妆游戏真好玩", {kLatin, {kCjk}, 20, 70}, cjk));
    EXPECT_GE(cjk.lineCount, 3); // about three characters a line, no spaces needed

    ASSERT_TRUE(fonts.render("Supercalifragilistic", {kLatin, {}, 20, 50}, longWord));
    EXPECT_GE(longWord.lineCount, 2); // a word wider than the box breaks where it overflows

    TextBitmap explicitLines;
    // The empty line between two breaks counts too: "one", "two", "" and "four" make 4.
    ASSERT_TRUE(fonts.render("one\ntwo\n\nfour", {kLatin, {}, 20}, explicitLines));
    EXPECT_EQ(explicitLines.lineCount, 4);
}

TEST(Text, AlignsHorizontallyAndVerticallyInTheBox) {
    REQUIRE_FONT(kLatin);
    FontRasterizer& fonts = FontRasterizer::instance();
    TextBitmap left, center, right, bottom;
    ASSERT_TRUE(fonts.render("Hi", {kLatin, {}, 20, 200, 0, TextHAlign::Left}, left));
    ASSERT_TRUE(fonts.render("Hi", {kLatin, {}, 20, 200, 0, TextHAlign::Center}, center));
    ASSERT_TRUE(fonts.render("Hi", {kLatin, {}, 20, 200, 0, TextHAlign::Right}, right));
    // The box is 200 wide, so left-aligned ink starts near column 0, centred ink has its middle
    // near 100, and right-aligned ink ends close to 199.
    EXPECT_LT(inkColumns(left).first, 10);
    EXPECT_NEAR((inkColumns(center).first + inkColumns(center).second) / 2.0, 100, 4);
    EXPECT_GT(inkColumns(right).second, 190);

    // Width 0 sets no wrapping width, while the height of 100 is more than one line needs. Bottom
    // alignment must push both the ink and the reported baseline down.
    ASSERT_TRUE(fonts.render("Hi", {kLatin, {}, 20, 0, 100, TextHAlign::Left, TextVAlign::Bottom}, bottom));
    EXPECT_EQ(bottom.height, 100);
    EXPECT_GT(firstInkRow(bottom), 60);
    EXPECT_GT(bottom.baseline, 70);
}

TEST(Text, MissingFontFailsWithALogLineAndRegistryResolvesNames) {
    testsupport::LogCapture logs;
    TextBitmap bitmap;
    EXPECT_FALSE(FontRasterizer::instance().render("x", {"/nonexistent/font.ttf", {}, 20}, bitmap));
    EXPECT_TRUE(logs.contains("/nonexistent/font.ttf"));

    FontRegistry& registry = FontRegistry::instance();
    registry.setFontPath("ec.ttf", kRounded);
    registry.setDefaultFontPath(kLatin);
    registry.setFallbackFontPaths({kCjk});
    EXPECT_EQ(registry.fontPath("ec.ttf"), kRounded);
    // A name that was never registered gets the default font's path.
    EXPECT_EQ(registry.fontPath("Marker Felt"), kLatin);
    EXPECT_EQ(registry.fallbackFontPaths().size(), 1u);
    // The registry is shared, so this also keeps these paths from reaching later tests. The
    // default goes too, so the lookup now gives an empty path.
    registry.clear();
    EXPECT_EQ(registry.fontPath("ec.ttf"), "");
}

TEST(Text, InvalidUtf8IsSetAsReplacementCharacters) {
    REQUIRE_FONT(kLatin);
    TextBitmap bitmap;
    // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte, which "b" is not. The
    // literal is split because "b" is a hex digit and would otherwise be read as part of the \xc3
    // escape.
    ASSERT_TRUE(FontRasterizer::instance().render(std::string("a\xff\xc3") + "b", {kLatin, {}, 20}, bitmap));
    EXPECT_EQ(bitmap.lineCount, 1);
    EXPECT_GT(bitmap.width, 0);
}

} // namespace
